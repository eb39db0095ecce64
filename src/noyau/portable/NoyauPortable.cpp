// The portable kernel: the encoder's and decoder's hot loops on the grid
// itself, for any processor. On a grid that is a permutation its step is
// TKRVGrille::EvoluerEnPositionParMots, which reads what it needs before
// it stores; on any other, TKRVGrille::Evoluer, the literal state step, so
// that it follows every grid set, invalid ones included, exactly. Its
// decoder holds the range as one word (portable/Lecture.hpp).
#include "noyau/generique/Dependances.hpp"

#include "noyau/portable/Debut.hpp"
#include "noyau/generique/Codage.hpp"
#include "noyau/generique/Lecture.hpp"
#include "noyau/portable/Lecture.hpp"

namespace {

// On a grid that is a permutation (as every loaded set is) the view trusts
// the value-to-position index and the walks prepared for the chunk; on any
// other it goes through Position and Evoluer, which scan as the literal
// steps do. A step only swaps cells, so what holds when a chunk starts holds
// to its end.
template <bool Permutation>
struct GrillePortable {
    TKRVGrille& Grille;

    // The state the encoder's loop holds: nothing, since the grid stays
    // where it is.
    struct Etat {};
    Etat Ouvrir() const { return {}; }
    void Fermer(Etat) const {}

    unsigned Position(std::uint8_t valeur) const
    {
        if constexpr (Permutation)
            return Grille.PositionConnue(valeur);
        else
            return Grille.Position(valeur);
    }
    unsigned Position(Etat, std::uint8_t valeur) const { return Position(valeur); }
    // The positions of four values, looked up in their order.
    void Positions4(const std::uint8_t* valeurs, unsigned (&positions)[4]) const
    {
        for (unsigned i = 0; i < 4; ++i)
            positions[i] = Position(valeurs[i]);
    }
    // The positions of a word's four bytes, lane 0 first.
    void PositionsMot(std::uint32_t plage, unsigned (&positions)[4]) const
    {
        for (unsigned i = 0; i < 4; ++i)
            positions[i] = Position(static_cast<std::uint8_t>(plage >> (8 * i)));
    }
    std::uint8_t Cellule(unsigned position) const { return Grille.Cases()[position]; }
    // The block's four cells, written to sortie[0..3].
    void CellulesBloc(Etat, const codage::TFormeBloc& forme, unsigned position, std::uint8_t* sortie) const
    {
        const std::uint32_t positions = PositionsBloc(forme, position);
        for (unsigned i = 0; i < 4; ++i)
            sortie[i] = Cellule((positions >> (8 * i)) & 0xFFu);
    }
    void Evoluer(std::uint8_t valeur, unsigned position)
    {
        if constexpr (Permutation)
            Grille.EvoluerEnPositionParMots(valeur, static_cast<std::uint8_t>(position));
        else
            Grille.Evoluer(valeur); // the first cell that holds the value, which may differ
    }
    void Evoluer(Etat, std::uint8_t valeur, unsigned position) { Evoluer(valeur, position); }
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
    SurLaVue(grille, [&](auto& vue) { ChiffrerMorceau(vue, clairs, n, sortie); });
}

void Dechiffrer(TKRVGrille& grille, const std::uint8_t* octets, std::size_t& debut, std::size_t fin, bool dernier,
                std::uint8_t* clairs, std::size_t& decodes)
{
    SurLaVue(grille, [&](auto& vue) { DechiffrerMorceauParMots(vue, octets, debut, fin, dernier, clairs, decodes); });
}

} // namespace

const TFonctionsNoyau Fonctions {Chiffrer, Dechiffrer};

#include "noyau/portable/Fin.hpp"
