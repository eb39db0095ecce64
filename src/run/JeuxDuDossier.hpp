#pragma once
// What a folder holds for the cipher: its grid sets, every ".KGL" file that
// has a ".KEC" and a ".KPR" of the same base name beside it, all three
// regular files (not links), and its cipher files (".KRV"). Backups such as
// "DEBUT.~2~.KGL" and "rapport.~1~.KRV" are sets and cipher files like any
// other. Whether a set loads, or a cipher file decrypts, is not looked at
// here.
#include <string>
#include <vector>

namespace noxkrv {

// `dossier` is a folder prefix as the runs use them: empty for the current
// directory, otherwise ending in "/". Returns the sets' grid files, as
// `dossier` + name, in the order of their names. Raises EOuvertureFichier
// when the folder cannot be read.
std::vector<std::string> JeuxDuDossier(const std::string& dossier);

// The same for the cipher files: the ordinary files (or links to one) whose
// name ends in ".KRV". A folder or a pipe of that name is no cipher file.
std::vector<std::string> ChiffresDuDossier(const std::string& dossier);

} // namespace noxkrv
