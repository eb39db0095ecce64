#include "platform/FichierLecture.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErreursFichier.hpp"

namespace noxkrv {

FichierLecture::FichierLecture(const std::string& nom)
    : nom_(nom)
{
    descripteur_ = ::open(nom.c_str(), O_RDONLY | O_CLOEXEC);
    if (descripteur_ < 0)
        throw EOuvertureFichier(nom, errno);
    struct stat etat {};
    if (::fstat(descripteur_, &etat) == 0 && S_ISDIR(etat.st_mode)) {
        ::close(descripteur_);
        descripteur_ = -1;
        throw EOuvertureFichier(nom, EISDIR);
    }
}

FichierLecture::FichierLecture(int descripteur, std::string nom)
    : nom_(std::move(nom))
    , descripteur_(descripteur)
    , proprietaire_(false)
{
}

FichierLecture::~FichierLecture()
{
    if (proprietaire_ && descripteur_ >= 0)
        ::close(descripteur_);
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
