/*
 * Implements the helpers the fuzz targets share: the stop that turns a failed EXIGER into a crash
 * the fuzzer keeps, a whole-file read for replays, and seeding of the global generator from a
 * zeroed state, so a case's draws depend on its number alone.
 */
#include "commun/OutilsFuzz.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "random/KRVTools.hpp"

namespace noxkrv::fuzz {

void Echec(const char* condition, const char* fichier, int ligne, const std::string& detail)
{
    std::fprintf(stderr, "\n%s:%d: exigence non tenue : %s\n%s\n", fichier, ligne, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::vector<std::uint8_t> LireFichier(const std::string& nom)
{
    std::vector<std::uint8_t> octets;
    const int fd = ::open(nom.c_str(), O_RDONLY | O_CLOEXEC);
    EXIGER(fd >= 0, nom);
    std::uint8_t tampon[1 << 14];
    ssize_t n;
    while ((n = ::read(fd, tampon, sizeof tampon)) > 0)
        octets.insert(octets.end(), tampon, tampon + n);
    ::close(fd);
    // A negative n is a read error and zero is the end of file; the descriptor is closed before
    // either check, so a failing check leaves no descriptor open.
    EXIGER(n == 0, nom);
    return octets;
}

void SemerGenerateur(std::uint32_t graine)
{
    // The state Clear leaves (all zeros), without its byte-by-byte wiping:
    // a case's seed is no secret.
    EtatGenerateur {}.Remettre();
    GenerateurGlobal->AddInteger(graine);
    GenerateurGlobal->Init();
}

EtatGenerateur EtatGenerateur::Lire()
{
    return {TEtatIA::De(*GenerateurGlobal)};
}

void EtatGenerateur::Remettre() const
{
    TEtatIA::Remettre(*GenerateurGlobal);
}

} // namespace noxkrv::fuzz
