#include "faults/Instantane.hpp"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace noxkrv::test {
namespace {

namespace fs = std::filesystem;

// FNV-1a over the whole file, read in pieces: files of hundreds of MiB are
// pictured without being held in memory.
std::string Empreinte(const fs::path& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    std::uint64_t h = 14695981039346656037ull;
    std::uint64_t taille = 0;
    char tampon[1 << 16];
    while (f.read(tampon, sizeof tampon) || f.gcount() > 0) {
        for (std::streamsize i = 0; i < f.gcount(); ++i)
            h = (h ^ static_cast<unsigned char>(tampon[i])) * 1099511628211ull;
        taille += static_cast<std::uint64_t>(f.gcount());
    }
    return std::to_string(taille) + " octets, " + std::to_string(h);
}

// A replaced file must keep its owner, group and permission bits too.
std::string Proprietaire(const fs::path& chemin)
{
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) != 0)
        return "";
    char texte[64];
    std::snprintf(texte, sizeof texte, ", %u:%u %04o", static_cast<unsigned>(etat.st_uid),
                  static_cast<unsigned>(etat.st_gid), static_cast<unsigned>(etat.st_mode & 07777));
    return texte;
}

} // namespace

Instantane Photographier(const std::string& dossier)
{
    Instantane photo;
    for (const auto& e : fs::recursive_directory_iterator(dossier)) {
        const std::string nom = fs::relative(e.path(), dossier).string();
        if (e.is_symlink())
            photo[nom] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            photo[nom] = "<dossier>";
        else if (e.is_regular_file())
            photo[nom] = Empreinte(e.path());
        else
            photo[nom] = "<tube ou périphérique>"; // a pipe may never be read to its end
        photo[nom] += Proprietaire(e.path());
    }
    return photo;
}

} // namespace noxkrv::test
