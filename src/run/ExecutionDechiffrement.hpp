#pragma once
// One whole decryption run, as the decryption window's button and the
// command line's "dechiffrer" perform it.
#include <cstdint>
#include <string>

#include "run/DemandeExecution.hpp"

namespace noxkrv {

// Loads the grid set named by demande.Grille, decrypts, and saves
// "FIN-DECHIFFRE" beside the input; the decrypted file and the set are put in
// place together, only after success (see FichiersDuRun). Returns the elapsed
// milliseconds. Raises an Exception carrying the French message on failure.
std::int32_t ExecuterDechiffrement(const DemandeExecution& demande);

// The decrypted file's name proposed for an input: the input less its
// extension, plus ".TXT".
std::string ProposerNomDechiffre(const std::string& entree);

} // namespace noxkrv
