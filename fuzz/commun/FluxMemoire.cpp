/*
 * Wraps an anonymous memory file in the engines' read and write streams: a writer rewinds and
 * empties it, a reader rewinds it, and Contenu reads all of it back.
 */
#include "commun/FluxMemoire.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include "commun/OutilsFuzz.hpp"

namespace noxkrv::fuzz {

FluxMemoire::FluxMemoire()
    : descripteur_(::memfd_create("noxkrv-fuzz", MFD_CLOEXEC))
{
    EXIGER(descripteur_ >= 0);
}

FluxMemoire::FluxMemoire(std::span<const std::uint8_t> contenu)
    : FluxMemoire()
{
    std::size_t fait = 0;
    while (fait < contenu.size()) {
        // write may take fewer bytes than asked, so the loop resumes where it stopped; a failed or
        // empty write stops the run.
        const ssize_t n = ::write(descripteur_, contenu.data() + fait, contenu.size() - fait);
        EXIGER(n > 0);
        fait += static_cast<std::size_t>(n);
    }
}

FluxMemoire::~FluxMemoire()
{
    ::close(descripteur_);
}

FichierLecture FluxMemoire::Lecteur()
{
    EXIGER(::lseek(descripteur_, 0, SEEK_SET) == 0);
    return FichierLecture(descripteur_, "lecture en mémoire");
}

FichierEcriture FluxMemoire::Ecrivain()
{
    EXIGER(::ftruncate(descripteur_, 0) == 0 && ::lseek(descripteur_, 0, SEEK_SET) == 0);
    return FichierEcriture(descripteur_, "écriture en mémoire");
}

std::vector<std::uint8_t> FluxMemoire::Contenu() const
{
    std::vector<std::uint8_t> octets;
    std::uint8_t tampon[1 << 14];
    off_t position = 0;
    ssize_t n;
    // pread at its own position leaves the shared file offset untouched.
    while ((n = ::pread(descripteur_, tampon, sizeof tampon, position)) > 0) {
        octets.insert(octets.end(), tampon, tampon + n);
        position += n;
    }
    EXIGER(n == 0);
    return octets;
}

} // namespace noxkrv::fuzz
