#include "run/Inventaire.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "noyau/Noyau.hpp"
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
    // An unknown kernel asked for is the inventory's error, not every file's.
    ResoudreNoyau(TNoyau::Automatique);
    const std::string prefixe = Prefixe(dossier);
    const std::vector<std::string> chiffres = ChiffresDuDossier(prefixe);
    const std::vector<std::string> grilles = JeuxDuDossier(prefixe);
    const NomsDesJeux noms(grilles);

    Inventaire inventaire;
    // How many cipher files each set was tried on and failed at once: a set
    // opens none of them only when every one of them refused it. A set left
    // out (it did not load, as it may not for another user or while a run
    // replaces it), a set that decodes a damaged file's start, a set that
    // came after the listing: none of them reaches the count.
    std::map<std::string, std::size_t> refuses;
    std::set<std::string> ecartes;
    for (const std::string& chiffre : chiffres) {
        ChiffreInventorie ligne {chiffre, {}, {}};
        try {
            ligne.Jeux = TrouverJeux(chiffre, {prefixe}, securise);
        } catch (const Exception& erreur) {
            // Gone since the listing, unreadable, no longer an ordinary file.
            ligne.Erreur = erreur.what();
            inventaire.Chiffres.push_back(std::move(ligne));
            continue;
        }
        ligne.Jeux.Ouvrent = TousLesNoms(noms, ligne.Jeux.Ouvrent);
        std::vector<std::string> refusent;
        for (const EssaiJeu& refuse : ligne.Jeux.Refuses)
            refusent.push_back(refuse.Grille);
        for (const std::string& nom : TousLesNoms(noms, refusent))
            ++refuses[nom];
        for (const EssaiJeu& ecarte : ligne.Jeux.Ecartes)
            if (ecartes.insert(ecarte.Grille).second)
                inventaire.Ecartes.push_back(ecarte);
        inventaire.Chiffres.push_back(std::move(ligne));
    }
    for (const std::string& grille : grilles)
        if (refuses[grille] == chiffres.size())
            inventaire.SansChiffre.push_back(grille);
    return inventaire;
}

} // namespace noxkrv
