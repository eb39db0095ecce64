#pragma once
// The kernel's rules for files that other users may have planted in a shared
// folder with the sticky bit (/tmp): a symbolic link is followed only when
// its owner is the user or the folder's owner (protected_symlinks); an
// existing pipe or regular file is opened for creation only under the same
// condition (protected_fifos, protected_regular); and a file is replaced or
// removed only by its owner or the folder's (the sticky bit itself).
//
// The destination layer opens files through the kernel, which applies these
// rules as the machine is set. The first three also depend on settings that
// an administrator, or a container, may turn off; a key or a cipher file must
// not go to another user's pipe or link on such a machine either, so the
// checks here apply at least the levels that Debian sets by default, more
// when the machine asks for more.
#include <sys/stat.h>

namespace noxkrv {

// `lien`: the link itself (lstat); `dossier`: the folder that holds it.
bool LienInterditDeSuivi(const struct stat& lien, const struct stat& dossier);

// `fichier`: the existing file that opening for creation would reach;
// `dossier`: the folder that holds it.
bool OuvertureInterditeParDossierPartage(const struct stat& fichier, const struct stat& dossier);

// Whether this user may rename another file over `fichier` in `dossier`.
bool RemplacementInterditParDossierPartage(const struct stat& fichier, const struct stat& dossier);

} // namespace noxkrv
