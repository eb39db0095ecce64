// The portable kernel: the encoder's and decoder's hot loops on the grid
// itself, for any processor. Its step is TKRVGrille::Evoluer, the literal
// state step (value-to-position index, fixed-length swap loop), so it
// follows every grid set, invalid ones included, exactly.
#include "decrypt/LectureFenetre.hpp"
#include "encrypt/CodageBloc.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::noyau_portable {
namespace {

// On a grid that is a permutation (as every loaded set is) the view trusts
// the value-to-position index and the walks prepared for the chunk; on any
// other it goes through Position and Evoluer, which scan as the literal
// steps do. A step only swaps cells, so what holds when a chunk starts holds
// to its end.
template <bool Permutation>
struct GrillePortable {
    TKRVGrille& Grille;

    unsigned Position(std::uint8_t valeur) const
    {
        if constexpr (Permutation)
            return Grille.PositionConnue(valeur);
        else
            return Grille.Position(valeur);
    }
    // Byte i of the result: the position of byte i of `valeurs`, looked up in
    // the order 0 to 3.
    std::uint32_t Positions4(std::uint32_t valeurs) const
    {
        std::uint32_t positions = 0;
        for (unsigned i = 0; i < 4; ++i)
            positions |= Position(static_cast<std::uint8_t>(valeurs >> (8 * i))) << (8 * i);
        return positions;
    }
    std::uint32_t Cellules4(std::uint32_t positions) const
    {
        const std::uint8_t* cases = Grille.Cases();
        return cases[positions & 0xFFu] | cases[(positions >> 8) & 0xFFu] << 8 | cases[(positions >> 16) & 0xFFu] << 16
               | std::uint32_t {cases[positions >> 24]} << 24;
    }
    void Evoluer(std::uint8_t valeur, unsigned position)
    {
        if constexpr (Permutation)
            Grille.EvoluerEnPosition(valeur, static_cast<std::uint8_t>(position));
        else
            Grille.Evoluer(valeur); // the first cell that holds the value, which may differ
    }
};

// Runs `boucle` on the view that fits the grid.
template <class Boucle>
void SurLaVue(TKRVGrille& grille, Boucle boucle)
{
    if (grille.EstPermutation()) {
        grille.PreparerParcours();
        GrillePortable<true> vue {grille};
        boucle(vue);
    } else {
        GrillePortable<false> vue {grille};
        boucle(vue);
    }
}

void Chiffrer(TKRVGrille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    SurLaVue(grille, [&](auto& vue) { codage::ChiffrerMorceau(vue, clairs, n, sortie); });
}

void Dechiffrer(TKRVGrille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin, bool dernier,
                std::uint8_t* clairs, std::size_t& decodes)
{
    SurLaVue(grille, [&](auto& vue) { lecture::DechiffrerMorceau(vue, octets, debut, fin, dernier, clairs, decodes); });
}

} // namespace

const TFonctionsNoyau Fonctions {Chiffrer, Dechiffrer};

} // namespace noxkrv::noyau_portable
