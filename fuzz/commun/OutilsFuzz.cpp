#include "commun/OutilsFuzz.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "random/KRVTools.hpp"

namespace noxkrv::fuzz {
namespace {

class DossierProcessus {
public:
    DossierProcessus()
    {
        std::error_code ignore;
        std::string base = std::filesystem::is_directory("/dev/shm", ignore)
            ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string modele = base + "/noxkrv-fuzz-XXXXXX";
        if (!::mkdtemp(modele.data()))
            Echec("mkdtemp", __FILE__, __LINE__, modele);
        chemin = modele + "/";
    }
    ~DossierProcessus()
    {
        std::error_code ignore;
        std::filesystem::remove_all(chemin, ignore);
    }
    std::string chemin;
};

} // namespace

void Echec(const char* condition, const char* fichier, int ligne, const std::string& detail)
{
    std::fprintf(stderr, "\n%s:%d: exigence non tenue : %s\n%s\n", fichier, ligne, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

const std::string& DossierDuProcessus()
{
    static DossierProcessus dossier;
    return dossier.chemin;
}

void EcrireFichier(const std::string& nom, std::span<const std::uint8_t> octets)
{
    const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXIGER(fd >= 0, nom);
    std::size_t fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(fd, octets.data() + fait, octets.size() - fait);
        EXIGER(n > 0, nom);
        fait += static_cast<std::size_t>(n);
    }
    ::close(fd);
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
    EXIGER(n == 0, nom);
    return octets;
}

void SupprimerFichier(const std::string& nom)
{
    ::unlink(nom.c_str());
}

void SemerGenerateur(std::uint32_t graine)
{
    GenerateurGlobal->Clear();
    GenerateurGlobal->AddInteger(graine);
    GenerateurGlobal->Init();
}

} // namespace noxkrv::fuzz
