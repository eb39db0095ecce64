/*
 * Applies the shared-folder rules to stat results: each check needs the sticky bit on the folder
 * and a file owned by neither the effective user nor the folder's owner, then weighs the kernel's
 * setting from /proc/sys/fs, raised to a floor, against the folder's write bits.
 */
#include "platform/DossierPartage.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>

namespace noxkrv {
namespace {

// Debian's own settings (systemd's protect-links.conf).
constexpr int NiveauLiensDebian = 1;
constexpr int NiveauTubesDebian = 1;
constexpr int NiveauFichiersDebian = 2;

// A missing or unreadable setting leaves niveau at 0, so the floor decides; a machine set to 0
// with a floor of 1 still gets 1.
int Niveau(const char* reglage, int minimum)
{
    std::ifstream fichier(std::string("/proc/sys/fs/") + reglage);
    int niveau = 0;
    fichier >> niveau;
    return std::max(niveau, minimum);
}

bool CollantEtOuvertATous(const struct stat& dossier)
{
    return (dossier.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

bool AUnAutre(const struct stat& fichier, const struct stat& dossier)
{
    return fichier.st_uid != ::geteuid() && fichier.st_uid != dossier.st_uid;
}

} // namespace

bool LienInterditDeSuivi(const struct stat& lien, const struct stat& dossier)
{
    return Niveau("protected_symlinks", NiveauLiensDebian) >= 1 && CollantEtOuvertATous(dossier)
           && AUnAutre(lien, dossier);
}

bool OuvertureInterditeParDossierPartage(const struct stat& fichier, const struct stat& dossier)
{
    // Without the sticky bit, or for a file of the user or the folder's owner, nothing refuses the
    // opening.
    if (!(dossier.st_mode & S_ISVTX) || !AUnAutre(fichier, dossier))
        return false;
    int niveau = 0;
    // Any other kind of file keeps level 0 and is never refused.
    if (S_ISFIFO(fichier.st_mode))
        niveau = Niveau("protected_fifos", NiveauTubesDebian);
    else if (S_ISREG(fichier.st_mode))
        niveau = Niveau("protected_regular", NiveauFichiersDebian);
    // Level 1 refuses in a folder open to all, level 2 also in one open to its group; a regular
    // file at the floor of 2 in a folder of mode 1770 is refused.
    return (niveau >= 1 && (dossier.st_mode & S_IWOTH)) || (niveau >= 2 && (dossier.st_mode & S_IWGRP));
}

bool RemplacementInterditParDossierPartage(const struct stat& fichier, const struct stat& dossier)
{
    // CAP_FOWNER lifts the sticky bit's rule; root has it.
    return (dossier.st_mode & S_ISVTX) && ::geteuid() != 0 && AUnAutre(fichier, dossier);
}

} // namespace noxkrv
