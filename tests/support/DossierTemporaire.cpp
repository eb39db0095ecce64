/*
 * Test helpers on files: a private folder made by mkdtemp and removed with its contents,
 * whole-file reads and writes, a snapshot of every file under a folder, the message of a raised
 * error, and a generator seeded the same way on every run.
 */
#include "support/DossierTemporaire.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace noxkrv::test {

DossierTemporaire::DossierTemporaire()
{
    std::string modele = (std::filesystem::temp_directory_path() / "noxkrv-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so afterwards the string holds the
    // folder's real name.
    if (!::mkdtemp(modele.data()))
        throw std::runtime_error("mkdtemp failed");
    chemin_ = modele + "/";
}

DossierTemporaire::~DossierTemporaire()
{
    std::error_code ignore;
    // Owner rights go back on the folder first, since a test may have taken them away and
    // remove_all would then fail; errors are ignored, as a destructor must not throw.
    std::filesystem::permissions(chemin_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignore);
    std::filesystem::remove_all(chemin_, ignore);
}

std::vector<std::uint8_t> LireFichier(const std::string& nom)
{
    std::ifstream fichier(nom, std::ios::binary);
    if (!fichier)
        throw std::runtime_error("cannot read " + nom);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

void EcrireFichier(const std::string& nom, const std::vector<std::uint8_t>& octets)
{
    std::ofstream fichier(nom, std::ios::binary | std::ios::trunc);
    fichier.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    if (!fichier)
        throw std::runtime_error("cannot write " + nom);
}

bool Existe(const std::string& nom)
{
    std::error_code ignore;
    // symlink_status, so a link whose target is gone still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(nom, ignore));
}

std::map<std::string, std::vector<std::uint8_t>> FichiersSous(const std::string& dossier)
{
    std::map<std::string, std::vector<std::uint8_t>> fichiers;
    // Keyed by full path in a sorted map, so two snapshots compare equal only when the same files
    // hold the same bytes.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dossier))
        if (e.is_regular_file())
            fichiers[e.path().string()] = LireFichier(e.path().string());
    return fichiers;
}

} // namespace noxkrv::test

#include "random/KRVTools.hpp"

namespace noxkrv::test {

std::string MessageDe(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

void SemerGenerateur(std::uint32_t graine)
{
    GenerateurGlobal->Clear();
    GenerateurGlobal->AddInteger(graine);
    GenerateurGlobal->Init();
}

} // namespace noxkrv::test
