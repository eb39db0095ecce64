#include "run/Inventaire.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "platform/Exception.hpp"
#include "run/JeuxDuDossier.hpp"

namespace noxkrv {
namespace {

using Cle = std::pair<dev_t, ino_t>;

std::string Prefixe(const std::string& dossier)
{
    if (dossier.empty() || dossier.back() == '/')
        return dossier;
    return dossier + "/";
}

std::optional<Cle> CleDe(const std::string& grille)
{
    struct stat etat {};
    if (::stat(grille.c_str(), &etat) != 0)
        return std::nullopt;
    return Cle {etat.st_dev, etat.st_ino};
}

// The names of the folder's sets, grouped by the grid file they lead to:
// TrouverJeux answers for a set under one name only.
class NomsDesJeux {
public:
    explicit NomsDesJeux(const std::vector<std::string>& grilles)
    {
        for (const std::string& grille : grilles)
            if (const std::optional<Cle> cle = CleDe(grille))
                noms_[*cle].push_back(grille);
    }

    // Every name of the set that `grille` names; `grille` alone when the
    // folder's listing did not see it.
    std::vector<std::string> Tous(const std::string& grille) const
    {
        const std::optional<Cle> cle = CleDe(grille);
        const auto trouve = cle ? noms_.find(*cle) : noms_.end();
        return trouve == noms_.end() ? std::vector<std::string> {grille} : trouve->second;
    }

private:
    std::map<Cle, std::vector<std::string>> noms_;
};

std::vector<std::string> TousLesNoms(const NomsDesJeux& noms, const std::vector<std::string>& grilles)
{
    std::vector<std::string> tous;
    for (const std::string& grille : grilles) {
        const std::vector<std::string> siens = noms.Tous(grille);
        tous.insert(tous.end(), siens.begin(), siens.end());
    }
    std::sort(tous.begin(), tous.end());
    tous.erase(std::unique(tous.begin(), tous.end()), tous.end());
    return tous;
}

} // namespace

bool Inventaire::Complet() const
{
    return std::none_of(Chiffres.begin(), Chiffres.end(),
                        [](const ChiffreInventorie& c) { return !c.Erreur.empty(); });
}

Inventaire DresserInventaire(const std::string& dossier, bool securise)
{
    const std::string prefixe = Prefixe(dossier);
    const std::vector<std::string> chiffres = ChiffresDuDossier(prefixe);
    const std::vector<std::string> grilles = JeuxDuDossier(prefixe);
    const NomsDesJeux noms(grilles);

    Inventaire inventaire;
    std::set<std::string> servent; // names of the sets that some cipher file needs
    std::set<std::string> ecartes;
    for (const std::string& chiffre : chiffres) {
        ChiffreInventorie ligne {chiffre, {}, {}};
        try {
            ligne.Jeux = TrouverJeux(chiffre, {prefixe}, securise);
        } catch (const std::exception& erreur) {
            // Gone since the listing, unreadable, no longer an ordinary file.
            ligne.Erreur = erreur.what();
            inventaire.Chiffres.push_back(std::move(ligne));
            continue;
        }
        ligne.Jeux.Ouvrent = TousLesNoms(noms, ligne.Jeux.Ouvrent);
        servent.insert(ligne.Jeux.Ouvrent.begin(), ligne.Jeux.Ouvrent.end());
        for (const EssaiJeu& abime : ligne.Jeux.Abimes)
            for (const std::string& nom : noms.Tous(abime.Grille))
                servent.insert(nom);
        for (const EssaiJeu& ecarte : ligne.Jeux.Ecartes)
            if (ecartes.insert(ecarte.Grille).second)
                inventaire.Ecartes.push_back(ecarte);
        inventaire.Chiffres.push_back(std::move(ligne));
    }
    if (inventaire.Complet())
        for (const std::string& grille : grilles)
            if (!servent.contains(grille))
                inventaire.SansChiffre.push_back(grille);
    return inventaire;
}

} // namespace noxkrv
