#pragma once
// The file-name helpers of both windows, taken on a box's text exactly as
// the box gives it. On this system a folder is delimited by "/" only.
#include <string>

namespace noxkrv {

// Everything up to and including the last "/", empty when there is none.
std::string PartieDossier(const std::string& nom);

// The part from the last "." to the end, dot included, provided no "/" comes
// after that dot; empty when the name has no extension.
std::string Extension(const std::string& nom);

// The name less its extension; the folder part stays.
std::string SansExtension(const std::string& nom);

// The file part of a name (what follows its last "/") less that part's
// extension.
std::string NomSansExtension(const std::string& nom);

// The folder where a run leaves its grid sets: the folder part of the input's
// name, ending in "/". A name without a folder part means the current
// directory, given as the empty prefix, so that the sets never land at the
// root of the file system.
std::string DossierSortie(const std::string& entree);

} // namespace noxkrv
