/*
 * Refuses a run's output path when it is one of the three files of any set given. Each file is
 * compared with the output by device and inode when both exist. Otherwise their absolute paths are
 * compared with links resolved, so an output that does not exist yet is still caught.
 */
#include "run/SortieHorsGrilles.hpp"

#include <filesystem>
#include <sys/stat.h>

#include "platform/ErreursFichier.hpp"
#include "run/JeuComplet.hpp"

namespace noxkrv {
namespace {

// Where a name leads once "." and ".." and every link are followed, as far
// as the name exists.
std::filesystem::path Destination(const std::string& nom)
{
    std::error_code ignore;
    // Errors are ignored; an empty result falls back to the name as given.
    const auto chemin = std::filesystem::weakly_canonical(std::filesystem::absolute(nom, ignore), ignore);
    return chemin.empty() ? std::filesystem::path(nom) : chemin;
}

bool MemeFichier(const std::string& a, const std::string& b)
{
    struct stat ea {
    }, eb {};
    if (::stat(a.c_str(), &ea) == 0 && ::stat(b.c_str(), &eb) == 0)
        return ea.st_dev == eb.st_dev && ea.st_ino == eb.st_ino;
    return Destination(a) == Destination(b);
}

} // namespace

void RefuserSortieSurLesGrilles(const DemandeExecution& demande, std::initializer_list<std::string> jeux)
{
    // Standard output, or no output name, is never checked.
    if (demande.SortieStandard || demande.Sortie.empty())
        return;
    for (const std::string& jeu : jeux)
        for (const char* extension : ExtensionsDuJeu)
            if (MemeFichier(demande.Sortie, jeu + extension))
                throw ECreationFichier(demande.Sortie, "C'est un fichier du jeu de grilles : il serait écrasé.");
}

} // namespace noxkrv
