#pragma once
// What the command line asks for, read from its arguments.
#include <string>
#include <vector>

#include "run/DemandeExecution.hpp"

namespace noxkrv::cli {

enum class Action { Chiffrer, Dechiffrer, Trouver, Inventaire, Aide, Version, ErreurUsage };

struct Arguments {
    Action Quoi = Action::ErreurUsage;
    DemandeExecution Demande;          // for Chiffrer and Dechiffrer; Trouver uses
                                       // its Entree and Securise only,
                                       // Inventaire its Securise
    std::vector<std::string> Dossiers; // for Trouver: where to look, if not
                                       // beside the cipher file; for
                                       // Inventaire: the one folder
    std::string Probleme;              // for ErreurUsage, in French
};

// `sortieTerminal` tells whether standard output is a terminal: data written
// there implicitly (no -o) is refused, since a cipher or an unknown binary
// file would garble the terminal.
Arguments LireArguments(int argc, char** argv, bool sortieTerminal);

} // namespace noxkrv::cli
