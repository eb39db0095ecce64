#include "commun/JeuFuzz.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "commun/OutilsFuzz.hpp"
#include "grid/KRVGrille.hpp"
#include "platform/ErreursFichier.hpp"

namespace noxkrv::fuzz {
namespace {

// Up to 10,000 bytes: beyond the table's size too, which the loader ignores.
constexpr std::uint16_t TailleMaximale = 10000;

template <std::size_t N>
std::vector<std::uint8_t> OctetsDe(const std::array<std::uint8_t, N>& table)
{
    return {table.begin(), table.end()};
}

std::vector<std::uint8_t> OctetsDeLEntree(EntreeFuzz& entree)
{
    const auto pris = entree.Prendre(entree.Mot() % (TailleMaximale + 1u));
    return {pris.begin(), pris.end()};
}

// A real grid, or that grid cut, lengthened with the input's bytes, or with
// a few cells overwritten (a valid grid then rarely stays one).
std::vector<std::uint8_t> GrilleDe(EntreeFuzz& entree, const EtatJeu& reel, std::uint8_t mode)
{
    std::vector<std::uint8_t> grille = OctetsDe(reel.Cases);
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
    case 3: return OctetsDeLEntree(entree);
    default: break;
    }
    return grille;
}

// The identity grid, an exchange table that sends every value to its own
// cell and records of length 0: no step moves a cell, so every cipher byte
// is the position of its cell, and the fuzzer, helped by the dictionary of
// block shapes, speaks the recognisers' geometry directly.
JeuFuzz JeuInerte()
{
    JeuFuzz jeu;
    jeu.Grille.emplace(256);
    for (int p = 0; p < 256; ++p)
        (*jeu.Grille)[p] = static_cast<std::uint8_t>(p);
    jeu.Echange = jeu.Grille;
    jeu.Permutations.emplace(sizeof(TPermutation) * 256, 0);
    return jeu;
}

} // namespace

const DepartMoteur& DepartDe(std::uint32_t graine)
{
    static std::optional<DepartMoteur> dernier;
    if (!dernier || dernier->Graine != graine) {
        SemerGenerateur(graine);
        const TKRVGrille tiree;
        dernier = DepartMoteur {graine, EtatJeu::De(tiree), EtatGenerateur::Lire()};
    }
    return *dernier;
}

JeuFuzz JeuFuzz::Lire(EntreeFuzz& entree, bool chargeable)
{
    const std::uint8_t modes = entree.Octet();
    const std::uint32_t graine = entree.Entier();
    JeuFuzz jeu;
    if (chargeable && (modes & 3) == 3) {
        jeu = JeuInerte();
        if (modes & 4)
            jeu.Echange = OctetsDeLEntree(entree);
        if (modes & 8)
            jeu.Permutations = OctetsDeLEntree(entree);
        return jeu;
    }
    const EtatJeu& reel = DepartDe(graine).Jeu; // nothing below draws again
    jeu.Grille = chargeable ? OctetsDe(reel.Cases) : GrilleDe(entree, reel, modes & 3);
    jeu.Echange = (modes & 4) ? OctetsDeLEntree(entree) : OctetsDe(reel.Echange);
    jeu.Permutations = (modes & 8) ? OctetsDeLEntree(entree) : OctetsDe(reel.Permutations);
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

void JeuFuzz::Charger(TKRVGrille& grille) const
{
    grille.Charger([this](const char* extension, std::size_t taille) {
        const std::optional<std::vector<std::uint8_t>>& fichier = std::strcmp(extension, ".KGL") == 0   ? Grille
                                                                  : std::strcmp(extension, ".KEC") == 0 ? Echange
                                                                                                        : Permutations;
        if (!fichier)
            throw EOuvertureFichier(std::string("jeu") + extension, ENOENT);
        // As a read of at most `taille` bytes gives them.
        return std::vector<std::uint8_t>(fichier->begin(), fichier->begin() + std::min(taille, fichier->size()));
    });
}

} // namespace noxkrv::fuzz
