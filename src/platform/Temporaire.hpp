#pragma once
// The temporary that a written file lives in until it takes its name: an
// unnamed file (O_TMPFILE) where the file system has them, else a hidden
// named one, which the next run in the folder removes should this process
// die before putting it in place.
#include <string>
#include <sys/types.h>

namespace noxkrv {

// Removes from the folder the named temporaries that this user's runs left
// when they died before putting them in place (on file systems without
// unnamed files): those whose process is gone.
void RetirerTemporairesAbandonnes(int dossier);

// ".NAME.<pid>.<random>.tmp": the leading dot hides it from file managers,
// the process's number lets a later run tell that it was abandoned, and a
// long name is cut so that the temporary's name stays within the limit.
std::string NomTemporaire(const std::string& final);

// Creates, in the folder `dossier`, the temporary of a file to be named
// `final` there, with the permission bits `mode`, and returns its
// descriptor, or -1 with errno. `nomme` receives a named temporary's name,
// and stays empty for an unnamed one.
int CreerTemporaire(int dossier, const std::string& final, mode_t mode, std::string& nomme);

// Gives the temporary (its descriptor, and its name when it has one) the
// name `nom` in `dossier`, never over anything. False, with errno, when
// refused.
bool LierTemporaire(int dossier, int descripteur, const std::string& nomme, const std::string& nom);

} // namespace noxkrv
