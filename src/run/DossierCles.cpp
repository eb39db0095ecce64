#include "run/DossierCles.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DossierPartage.hpp"
#include "platform/ErreursFichier.hpp"

namespace noxkrv {
namespace {

constexpr char Delimiteur = '/';

[[noreturn]] void RefuserCommeDossier(const std::string& dossier, const std::string& raison)
{
    throw Exception("Impossible d'utiliser le dossier des clés \"" + CheminComplet(dossier) + "\". " + raison);
}

struct stat Etat(int descripteur)
{
    struct stat etat {};
    ::fstat(descripteur, &etat);
    return etat;
}

// The folder `nom` in the opened folder `parent`, created when missing (its
// name then joins `crees`), followed through a link only where the rules of
// shared folders allow it.
Descripteur Etape(const std::string& dossier, int parent, const std::string& nom, const std::string& chemin,
                  bool dernier, std::vector<std::string>& crees)
{
    for (int essai = 0; essai < 10; ++essai) {
        Descripteur lui(::openat(parent, nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!lui) {
            if (errno != ENOENT)
                RefuserCommeDossier(dossier, RaisonSysteme(errno));
            // Another run may create the same folder at the same moment
            // (several files encrypted side by side, each with its own key
            // folder under one parent): one that appears is taken as it is.
            if (::mkdirat(parent, nom.c_str(), S_IRWXU) == 0)
                crees.push_back(chemin);
            else if (errno != EEXIST)
                RefuserCommeDossier(dossier, RaisonSysteme(errno));
            continue;
        }
        const struct stat etat = Etat(lui.Get());
        if (S_ISDIR(etat.st_mode))
            return lui;
        if (!S_ISLNK(etat.st_mode))
            RefuserCommeDossier(dossier, dernier ? "Il existe et ce n'est pas un dossier." : RaisonSysteme(ENOTDIR));
        if (LienInterditDeSuivi(etat, Etat(parent)))
            RefuserCommeDossier(dossier,
                                "C'est un lien symbolique qui appartient à un autre utilisateur, dans un "
                                "dossier partagé : il ne sera pas suivi.");
        // A link that may be followed is the user's or the folder owner's:
        // no one else can put another in its place.
        Descripteur cible(::openat(parent, nom.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (cible)
            return cible;
        if (errno == ENOENT)
            RefuserCommeDossier(dossier,
                                "C'est un lien symbolique vers un dossier qui n'existe pas : il ne sera pas "
                                "suivi.");
        if (errno == ENOTDIR)
            RefuserCommeDossier(dossier, "C'est un lien symbolique vers quelque chose qui n'est pas un dossier.");
        RefuserCommeDossier(dossier, RaisonSysteme(errno));
    }
    RefuserCommeDossier(dossier, RaisonSysteme(EAGAIN));
}

} // namespace

DossierClesAssure AssurerDossierCles(const std::string& dossier)
{
    DossierClesAssure assure;
    const bool absolu = dossier.front() == Delimiteur;
    Descripteur courant(::open(absolu ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!courant)
        RefuserCommeDossier(dossier, RaisonSysteme(errno));
    std::string chemin = absolu ? "/" : "";
    try {
        for (std::size_t debut = 0; debut <= dossier.size();) {
            std::size_t fin = dossier.find(Delimiteur, debut);
            if (fin == std::string::npos)
                fin = dossier.size();
            const std::string nom = dossier.substr(debut, fin - debut);
            const bool dernier = dossier.find_first_not_of(Delimiteur, fin) == std::string::npos;
            debut = fin + 1;
            if (nom.empty() || nom == ".")
                continue;
            chemin += (chemin.empty() || chemin.back() == Delimiteur ? "" : "/") + nom;
            courant = Etape(dossier, courant.Get(), nom, chemin, dernier, assure.Crees);
        }
    } catch (...) {
        RetirerDossiersVides(assure.Crees);
        throw;
    }
    assure.Dossier = std::move(courant);
    assure.Chemin = dossier.back() == Delimiteur ? dossier : dossier + Delimiteur;
    return assure;
}

void RetirerDossiersVides(const std::vector<std::string>& crees)
{
    for (auto dossier = crees.rbegin(); dossier != crees.rend(); ++dossier)
        ::rmdir(dossier->c_str()); // fails, as it should, on a folder that is not empty
}

} // namespace noxkrv
