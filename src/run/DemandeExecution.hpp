#pragma once
// What one run of either program needs: the three boxes of its window (or
// the command line's arguments), the secure-mode flag and, optionally, a
// progress callback. The windows and the command line fill one of these and
// call ExecuterChiffrement or ExecuterDechiffrement; they repeat no step of
// the run themselves.
#include <cstdint>
#include <functional>
#include <string>

namespace noxkrv {

// Called by the engines every few hundred kilobytes of input, with the bytes
// read so far and the input's size (0 when unknown, as for a pipe). Throwing
// from it (EOperationAnnulee to cancel) ends the run like any other failure.
using Progression = std::function<void(std::uint64_t fait, std::uint64_t total)>;

struct DemandeExecution {
    std::string Entree;  // the file to encrypt, or the cipher file to decrypt
    std::string Sortie;  // the file to write
    std::string Grille;  // a grid file (.KGL) of the set to start from; for
                         // encryption, empty means a new random set saved as "DEBUT"
    bool Securise = false;
    Progression SurProgression; // may be empty
};

// "Terminé en %dms", the text shown after a successful run.
std::string MessageTermine(std::int32_t millisecondes);

} // namespace noxkrv
