#include "platform/Temporaire.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace noxkrv {
namespace {
constexpr const char* Prefixe = ".noxkrv.";
constexpr const char* Fin = ".tmp";
constexpr std::size_t TailleSuffixe = 16;    // hex digits
constexpr std::size_t TailleMachineMax = 90; // host name and process namespace

// The machine a process number belongs to: the host's name, and the
// process namespace (two containers of one host may share its name, not
// their processes). Only letters, digits, "-" and "+", so that the fields
// of a temporary's name stay apart.
// Whatever the locale: names made by either program must read the same.
bool LettreOuChiffre(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string MachineDe()
{
    char hote[256] {};
    std::string machine;
    if (::gethostname(hote, sizeof hote - 1) == 0)
        for (const char* c = hote; *c != '\0' && machine.size() < 64; ++c)
            machine.push_back(LettreOuChiffre(*c) ? *c : '-');
    if (machine.empty())
        machine.push_back('-');
    char lien[64] {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", lien, sizeof lien - 1);
    if (n > 0) {
        std::string espace;
        for (const char* c = lien; c < lien + n && espace.size() < 20; ++c)
            if (*c >= '0' && *c <= '9')
                espace.push_back(*c);
        if (!espace.empty()) {
            machine.push_back('+');
            machine.append(espace);
        }
    }
    return machine;
}

bool EstMachine(const std::string& texte)
{
    return !texte.empty() && texte.size() <= TailleMachineMax && std::all_of(texte.begin(), texte.end(), [](char c) {
        return LettreOuChiffre(c) || c == '-' || c == '+';
    });
}

bool EstHex(const std::string& texte)
{
    return texte.size() == TailleSuffixe && texte.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The process that made a temporary of this machine, from the temporary's
// name, or 0 when the name is not of the shape NomTemporaire gives
// (".noxkrv.NAME.<machine>.<pid>.<16 hex digits>.tmp") or of another
// machine, whose processes cannot be looked at from here.
pid_t ProcessusDuTemporaire(const std::string& nom)
{
    if (!nom.starts_with(Prefixe) || !nom.ends_with(Fin))
        return 0;
    std::string reste = nom.substr(0, nom.size() - std::strlen(Fin));
    std::string champs[3]; // the hex digits, the process, the machine
    for (std::string& champ : champs) {
        const auto point = reste.rfind('.');
        if (point == std::string::npos || point < std::strlen(Prefixe))
            return 0;
        champ = reste.substr(point + 1);
        reste.erase(point);
    }
    const std::string& pid = champs[1];
    if (reste.size() <= std::strlen(Prefixe) || !EstHex(champs[0]) || !EstMachine(champs[2])
        || champs[2] != CetteMachine() || pid.empty() || pid.size() > 9 || pid[0] == '0'
        || pid.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(pid));
}

// Sixteen hex digits for a temporary's name. They only have to change from
// one try to the next (the temporary is created exclusively) and to make a
// clash with another run unlikely; where the kernel gives no random bytes
// (interrupted twice, or too old for getrandom), the clock, the process and
// a count stand in, so that the tries still differ.
std::string SuffixeAleatoire()
{
    std::uint8_t octets[TailleSuffixe / 2] {};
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
        // Only names that NomTemporaire gives on this machine...
        const std::string nom = entree->d_name;
        const pid_t numero = ProcessusDuTemporaire(nom);
        if (numero <= 0)
            continue;
        // ...regular files of this user's...
        struct stat etat {};
        if (::fstatat(dossier, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode)
            || etat.st_uid != ::geteuid())
            continue;
        // ...whose process is gone.
        if (numero == ::getpid() || ::kill(numero, 0) == 0 || errno != ESRCH)
            continue;
        abandonnes.push_back(nom);
    }
    ::closedir(liste);
    for (const std::string& nom : abandonnes)
        ::unlinkat(dossier, nom.c_str(), 0);
}

const std::string& CetteMachine()
{
    static const std::string machine = MachineDe();
    return machine;
}

std::string NomTemporaire(const std::string& final)
{
    return NomTemporaire(final, CetteMachine(), ::getpid());
}

std::string NomTemporaire(const std::string& final, const std::string& machine, pid_t processus)
{
    const std::string fin = "." + machine + "." + std::to_string(processus) + "." + SuffixeAleatoire() + Fin;
    // A long final name is cut so that the whole stays within NAME_MAX.
    const std::size_t place = NAME_MAX - std::strlen(Prefixe) - fin.size();
    return Prefixe + final.substr(0, place) + fin;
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
