#include "run/JeuxDuDossier.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "grid/NomsJeu.hpp"
#include "platform/ErreursFichier.hpp"
#include "platform/NomsFichiers.hpp"

namespace noxkrv {
namespace {

struct FermerDossier {
    void operator()(DIR* d) const { ::closedir(d); }
};

// A link is not a set's file here: the search reads only files found
// under their own names (see TrouverJeux).
bool EstFichier(const std::string& nom)
{
    struct stat etat {};
    return ::lstat(nom.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// `dossier` + name of every entry with that extension that `garder` takes
// (given the entry's name), in the order of their names.
template <class Garder>
std::vector<std::string> Lister(const std::string& dossier, const char* extension, Garder garder)
{
    const std::string chemin = dossier.empty() ? std::string(".") : dossier;
    const std::unique_ptr<DIR, FermerDossier> d(::opendir(chemin.c_str()));
    if (!d)
        throw EOuvertureFichier(chemin, errno);
    std::vector<std::string> noms;
    while (const dirent* entree = ::readdir(d.get())) {
        const std::string nom = entree->d_name;
        // The extensions are always written in upper case.
        if (Extension(nom) == extension && garder(nom))
            noms.push_back(dossier + nom);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
}

} // namespace

std::vector<std::string> JeuxDuDossier(const std::string& dossier)
{
    return Lister(dossier, ExtensionGrille, [&dossier](const std::string& nom) {
        const std::string jeu = dossier + SansExtension(nom);
        return std::all_of(std::begin(ExtensionsDuJeu), std::end(ExtensionsDuJeu),
                           [&](const char* extension) { return EstFichier(jeu + extension); });
    });
}

std::vector<std::string> ChiffresDuDossier(const std::string& dossier)
{
    return Lister(dossier, ".KRV", [&dossier](const std::string& nom) { return EstFichier(dossier + nom); });
}

} // namespace noxkrv
