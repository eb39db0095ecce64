#include "platform/FichierLecture.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Descripteur.hpp"
#include "platform/ErreursFichier.hpp"

namespace noxkrv {
namespace {

// The pipe that `ouvert` holds, opened again through /proc to wait for its
// writer as a blocking open by name would, so that the pipe judged is the
// pipe read. Without /proc, by its name again: any file may be read here.
int AttendreEcrivain(const Descripteur& ouvert, const std::string& nom)
{
    const int lui = ::open(("/proc/self/fd/" + std::to_string(ouvert.Get())).c_str(), O_RDONLY | O_CLOEXEC);
    if (lui >= 0 || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return lui;
    return ::open(nom.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

// Opens `nom` without waiting, checks what was opened, and gives a
// descriptor whose reads wait for data as usual.
Descripteur Ouvrir(const std::string& nom, const Ouverture& ouverture)
{
    const int lien = ouverture.SuivreLien ? 0 : O_NOFOLLOW;
    Descripteur ouvert(::open(nom.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | lien));
    if (!ouvert)
        throw EOuvertureFichier(nom, errno);
    struct stat etat {};
    if (::fstat(ouvert.Get(), &etat) != 0)
        throw EOuvertureFichier(nom, errno);
    if (S_ISDIR(etat.st_mode))
        throw EOuvertureFichier(nom, EISDIR);
    if (!S_ISREG(etat.st_mode) && !ouverture.SiPasOrdinaire.empty())
        throw Exception("Le fichier \"" + CheminComplet(nom)
                        + "\" n'est pas un fichier ordinaire : " + ouverture.SiPasOrdinaire);
    if (S_ISFIFO(etat.st_mode)) {
        Descripteur bloquant(AttendreEcrivain(ouvert, nom));
        if (!bloquant)
            throw EOuvertureFichier(nom, errno);
        return bloquant;
    }
    const int etats = ::fcntl(ouvert.Get(), F_GETFL);
    if (etats < 0 || ::fcntl(ouvert.Get(), F_SETFL, etats & ~O_NONBLOCK) != 0)
        throw EOuvertureFichier(nom, errno);
    return ouvert;
}

} // namespace

FichierLecture::FichierLecture(const std::string& nom, const Ouverture& ouverture)
    : nom_(nom)
    , possede_(Ouvrir(nom, ouverture))
    , descripteur_(possede_.Get())
{
}

FichierLecture::FichierLecture(int descripteur, std::string nom)
    : nom_(std::move(nom))
    , descripteur_(descripteur)
{
}

std::size_t FichierLecture::Lire(std::uint8_t* tampon, std::size_t taille)
{
    std::size_t lus = 0;
    while (lus < taille) {
        ssize_t n = ::read(descripteur_, tampon + lus, taille - lus);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ELectureFichier(nom_, errno);
        }
        lus += static_cast<std::size_t>(n);
    }
    return lus;
}

std::uint64_t FichierLecture::Taille() const
{
    struct stat etat {};
    if (::fstat(descripteur_, &etat) != 0 || !S_ISREG(etat.st_mode))
        return 0;
    return static_cast<std::uint64_t>(etat.st_size);
}

IdentiteFichier FichierLecture::Identite() const
{
    struct stat etat {};
    ::fstat(descripteur_, &etat);
    return {etat.st_dev, etat.st_ino};
}

} // namespace noxkrv
