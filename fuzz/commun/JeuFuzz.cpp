#include "commun/JeuFuzz.hpp"

#include <iterator>

#include "commun/OutilsFuzz.hpp"
#include "grid/KRVGrille.hpp"

namespace noxkrv::fuzz {
namespace {

// Up to 10,000 bytes: beyond the table's size too, which the loader ignores.
constexpr std::uint16_t TailleMaximale = 10000;

template <typename Table>
std::vector<std::uint8_t> OctetsDe(const Table& table)
{
    const auto* debut = reinterpret_cast<const std::uint8_t*>(std::begin(table));
    return {debut, debut + sizeof table};
}

std::vector<std::uint8_t> OctetsDeLEntree(EntreeFuzz& entree)
{
    const auto pris = entree.Prendre(entree.Mot() % (TailleMaximale + 1u));
    return {pris.begin(), pris.end()};
}

// A real grid, or that grid cut, lengthened with the input's bytes, or with
// a few cells overwritten (a valid grid then rarely stays one).
std::vector<std::uint8_t> GrilleDe(EntreeFuzz& entree, const TKRVGrille& reelle, std::uint8_t mode)
{
    std::vector<std::uint8_t> grille = OctetsDe(reelle.Cases());
    switch (mode) {
    case 1: {
        const std::size_t taille = entree.Mot() % (TailleMaximale + 1u);
        if (taille <= grille.size())
            grille.resize(taille);
        else {
            const auto suite = entree.Prendre(taille - grille.size());
            grille.insert(grille.end(), suite.begin(), suite.end());
        }
        break;
    }
    case 2:
        for (int n = entree.Octet() % 8; n > 0; --n) {
            const std::uint8_t position = entree.Octet();
            grille[position] = entree.Octet();
        }
        break;
    case 3:
        return OctetsDeLEntree(entree);
    default:
        break;
    }
    return grille;
}

} // namespace

JeuFuzz JeuFuzz::Lire(EntreeFuzz& entree, bool chargeable)
{
    const std::uint8_t modes = entree.Octet();
    SemerGenerateur(entree.Entier());
    const TKRVGrille reelle;

    JeuFuzz jeu;
    jeu.Grille = chargeable ? OctetsDe(reelle.Cases()) : GrilleDe(entree, reelle, modes & 3);
    jeu.Echange = (modes & 4) ? OctetsDeLEntree(entree) : OctetsDe(reelle.Echange->Table);
    jeu.Permutations = (modes & 8) ? OctetsDeLEntree(entree) : OctetsDe(reelle.Permutations->Liste);
    if (!chargeable) {
        // In three cases of sixteen one of the files is missing.
        switch (modes >> 4) {
        case 1: jeu.Grille.reset(); break;
        case 2: jeu.Echange.reset(); break;
        case 3: jeu.Permutations.reset(); break;
        default: break;
        }
    }
    return jeu;
}

void JeuFuzz::Ecrire(const std::string& dossier, const std::string& nom) const
{
    const std::pair<const std::optional<std::vector<std::uint8_t>>*, const char*> fichiers[] = {
        {&Grille, ".KGL"}, {&Echange, ".KEC"}, {&Permutations, ".KPR"}};
    for (const auto& [octets, extension] : fichiers) {
        const std::string chemin = dossier + nom + extension;
        if (*octets)
            EcrireFichier(chemin, **octets);
        else
            SupprimerFichier(chemin);
    }
}

} // namespace noxkrv::fuzz
