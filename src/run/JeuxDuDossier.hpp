#pragma once
// The grid sets that a folder holds: every ".KGL" file that has a ".KEC" and
// a ".KPR" of the same base name beside it, all three regular files (not
// links). Backups such as "DEBUT.~2~.KGL"
// are sets like any other. Whether a set loads is not looked at here.
#include <string>
#include <vector>

namespace noxkrv {

// `dossier` is a folder prefix as the runs use them: empty for the current
// directory, otherwise ending in "/". Returns the sets' grid files, as
// `dossier` + name, in the order of their names. Raises EOuvertureFichier
// when the folder cannot be read.
std::vector<std::string> JeuxDuDossier(const std::string& dossier);

} // namespace noxkrv
