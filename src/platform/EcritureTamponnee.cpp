// The writer's buffered writing, and the early hand-over to the disk.
#include "platform/FichierEcriture.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ErreursFichier.hpp"

namespace noxkrv {

void FichierEcriture::EcrireLentement(const std::uint8_t* octets, std::size_t taille)
{
    Vider();
    if (taille >= TailleTampon) {
        EcrireTout(octets, taille);
        return;
    }
    std::memcpy(tampon_.get(), octets, taille);
    rempli_ = taille;
}

void FichierEcriture::Vider()
{
    std::size_t n = rempli_;
    rempli_ = 0;
    EcrireTout(tampon_.get(), n);
}

void FichierEcriture::EcrireTout(const std::uint8_t* octets, std::size_t taille)
{
    while (taille > 0) {
        ssize_t n = ::write(descripteur_, octets, taille);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EEcritureFichier(nom_, n < 0 ? errno : ENOSPC);
        octets += n;
        taille -= static_cast<std::size_t>(n);
        ecrits_ += static_cast<std::uint64_t>(n);
    }
    LancerEcritureDisque();
}

// A file that is synced before it takes its place is handed to the disk
// piece by piece as it is written, so that the sync at the end waits only
// for the last piece rather than for the whole file while the processor
// sits idle. This only starts the writing early: the final fsync alone says
// whether the bytes are safe, and reports any failure. So a system or file
// system that cannot do it (the call fails) simply goes without.
void FichierEcriture::LancerEcritureDisque()
{
#if defined(__linux__)
    constexpr std::uint64_t Morceau = 8u << 20;
    if (mode_ != Mode::ParTemporaire || !ecritureDisque_ || ecrits_ - lances_ < Morceau)
        return;
    if (::sync_file_range(descripteur_, static_cast<off_t>(lances_), static_cast<off_t>(ecrits_ - lances_),
                          SYNC_FILE_RANGE_WRITE)
        != 0)
        ecritureDisque_ = false;
    lances_ = ecrits_;
#endif
}

} // namespace noxkrv
