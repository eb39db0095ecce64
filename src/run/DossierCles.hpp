#pragma once
// The key folder of the command line (-k): a folder of its own for a run's
// grid sets, so that a script encrypting many files can keep each file's
// start set instead of replacing one DEBUT beside them all.
#include <string>

namespace noxkrv {

// Makes sure that `dossier` is a folder, creating it and its missing parents
// owner-only (0700), since a grid set is a key. Returns it ending in "/",
// ready to have a set's base name appended. Raises an Exception when the
// name exists and is not a folder, or when it cannot be created. A folder
// that already exists is used as it is, its permissions untouched.
std::string AssurerDossierCles(const std::string& dossier);

} // namespace noxkrv
