#include "platform/Temporaire.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace noxkrv {
namespace {
// Twelve hex digits for a temporary's name. They only have to change from
// one try to the next (the temporary is created exclusively) and to make a
// clash with another run unlikely; where the kernel gives no random bytes
// (interrupted twice, or too old for getrandom), the clock, the process and
// a count stand in, so that the tries still differ.
std::string SuffixeAleatoire()
{
    std::uint8_t octets[6] {};
    if (::getrandom(octets, sizeof octets, 0) != static_cast<ssize_t>(sizeof octets)
        && ::getrandom(octets, sizeof octets, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof octets)) {
        static std::atomic<std::uint64_t> compte {0};
        struct timespec maintenant {};
        ::clock_gettime(CLOCK_MONOTONIC, &maintenant);
        std::uint64_t repli = static_cast<std::uint64_t>(maintenant.tv_nsec)
                              ^ static_cast<std::uint64_t>(maintenant.tv_sec) << 30
                              ^ static_cast<std::uint64_t>(::getpid()) << 20 ^ ++compte;
        for (std::uint8_t& octet : octets) {
            octet = static_cast<std::uint8_t>(repli);
            repli >>= 8;
        }
    }
    char texte[2 * sizeof octets + 1];
    for (std::size_t i = 0; i < sizeof octets; ++i)
        std::snprintf(texte + 2 * i, 3, "%02x", octets[i]);
    return texte;
}

} // namespace

void RetirerTemporairesAbandonnes(int dossier)
{
    const int lisible = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lisible < 0)
        return;
    DIR* liste = ::fdopendir(lisible);
    if (!liste) {
        ::close(lisible);
        return;
    }
    std::vector<std::string> abandonnes;
    while (const dirent* entree = ::readdir(liste)) {
        // ".NAME.<pid>.<12 hex digits>.tmp", as NomTemporaire makes them.
        const std::string nom = entree->d_name;
        if (nom.size() < 20 || nom[0] != '.' || !nom.ends_with(".tmp"))
            continue;
        const std::string reste = nom.substr(0, nom.size() - 4);
        const auto point = reste.rfind('.');
        const auto pointPid = point == std::string::npos || point == 0 ? std::string::npos
                                                                       : reste.rfind('.', point - 1);
        if (pointPid == std::string::npos || reste.size() - point - 1 != 12)
            continue;
        const std::string pid = reste.substr(pointPid + 1, point - pointPid - 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
            continue;
        // Only ours, and only those of a process that is gone.
        struct stat etat {};
        if (::fstatat(dossier, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode)
            || etat.st_uid != ::geteuid())
            continue;
        const pid_t numero = static_cast<pid_t>(std::stol(pid));
        if (numero == ::getpid() || ::kill(numero, 0) == 0 || errno != ESRCH)
            continue;
        abandonnes.push_back(nom);
    }
    ::closedir(liste);
    for (const std::string& nom : abandonnes)
        ::unlinkat(dossier, nom.c_str(), 0);
}

std::string NomTemporaire(const std::string& final)
{
    std::string nom(1, '.');
    nom.append(final, 0, 200);
    nom += '.';
    nom += std::to_string(::getpid());
    nom += '.';
    nom += SuffixeAleatoire();
    nom += ".tmp";
    return nom;
}

int CreerTemporaire(int dossier, const std::string& final, mode_t mode, std::string& nomme)
{
    nomme.clear();
    // An unnamed file first: it vanishes with the process, so even a run
    // that is killed leaves nothing behind. It gets a name only at commit,
    // through /proc (linking by the descriptor itself needs privileges).
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int descripteur = ::openat(dossier, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (descripteur >= 0)
            return descripteur;
    }
    // File systems without unnamed files: a hidden named temporary, which the
    // next run in this folder removes should this process die first.
    RetirerTemporairesAbandonnes(dossier);
    for (int essai = 0; essai < 100; ++essai) {
        nomme = NomTemporaire(final);
        const int descripteur = ::openat(dossier, nomme.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                         mode);
        if (descripteur >= 0)
            return descripteur;
        if (errno != EEXIST)
            break;
    }
    const int erreur = errno;
    nomme.clear();
    errno = erreur;
    return -1;
}

bool LierTemporaire(int dossier, int descripteur, const std::string& nomme, const std::string& nom)
{
    if (!nomme.empty())
        return ::linkat(dossier, nomme.c_str(), dossier, nom.c_str(), 0) == 0;
    const std::string lui = "/proc/self/fd/" + std::to_string(descripteur);
    if (::linkat(AT_FDCWD, lui.c_str(), dossier, nom.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc, the direct form, which needs more privileges.
    return errno == ENOENT && ::linkat(descripteur, "", dossier, nom.c_str(), AT_EMPTY_PATH) == 0;
}

} // namespace noxkrv
