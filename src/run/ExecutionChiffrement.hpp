#pragma once
// One whole encryption run, as the encryption window's button and the
// command line's "chiffrer" perform it.
#include <cstdint>
#include <string>

#include "run/DemandeExecution.hpp"

namespace noxkrv {

// Runs the encryption and saves the grid sets beside the input ("DEBUT" when
// no grid was given, "FIN-CHIFFRE"); the cipher file and the sets are put in
// place together, only after success (see FichiersDuRun). Returns the elapsed
// milliseconds. Raises an Exception carrying the French message on failure.
std::int32_t ExecuterChiffrement(const DemandeExecution& demande);

// The cipher file's name proposed for an input: the input less its
// extension, plus ".KRV".
std::string ProposerNomChiffre(const std::string& entree);

} // namespace noxkrv
