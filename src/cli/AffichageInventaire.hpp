#pragma once
// noxkrv inventaire: which set of a folder opens which of its cipher files,
// as lines a script can cut at their tabs.
#include <string>

namespace noxkrv::cli {

// Prints the inventory of `dossier` on standard output and its warnings on
// standard error; returns the exit code: 0 when every cipher file was
// searched and the answer written, 1 otherwise.
int AfficherInventaire(const std::string& dossier, bool securise);

} // namespace noxkrv::cli
