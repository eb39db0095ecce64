#pragma once
// The hot path of the block encoder, shared by every kernel (see noyau/): the
// same draws, in the same order, and the same cells as the five builders of
// TKRVChiffre, the cells with no branch on the drawn kind. Each possible
// outcome of a kind's draws is one row of a table, made once from the
// builders' own offsets, that gives the block's four cells relative to the
// plain byte's cell; a block is then a few additions on that cell's
// position.
//
// A grid view `Grille` lends what it holds in registers as a value of type
// Grille::Etat for a slice of steps (Ouvrir) and takes it back after
// (Fermer): a local of the loop, which the compiler keeps in registers. On
// that state it gives Position(etat, valeur), CellulesBloc(etat, forme,
// position, sortie), the four cells of the block of shape `forme` about
// that position (see PositionsBloc) written as four bytes, and
// Evoluer(etat, valeur, position), the step of the plain byte that sits at
// that position; a step that fails hands the state back itself.
// Everything here has internal linkage, so that a kernel compiled for
// other instructions keeps its copy to itself.
#include <cstddef>
#include <cstdint>

#include "encrypt/TirageBlocs.hpp"
#include "encrypt/TirageParallele.hpp"
#include "random/IARand.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv::codage {

// The cells of a block as four byte lanes (lane i: byte i of the block; the
// lanes past its length are the plain's own cell, written and then
// overwritten by the next block). Along a row the cell is the plain's row
// with column + d (mask 0x0F); along a column its column with row + d, that
// is position + 16 d (mask 0xF0). Both wrap, as every line does.
struct TFormeBloc {
    std::uint32_t Decalages;
    std::uint32_t Masques;
};

// Rows of the table: for kind g and the values x, y of its first two draws,
// row Premiere[g] + (x mod Borne1[g]) * Pas[g] + (y mod Borne2[g]). Kind 4
// draws once (Borne2 1); kind 3 draws again until its second offset lies on
// the other side, then its direction s: row Premiere[3] + x*8 + y*2 + s.
struct TTableBlocs {
    static constexpr unsigned Lignes = 14 * 14 + 13 * 13 + 2 * 2 + 4 * 4 * 2 + 2;
    TFormeBloc Formes[Lignes];
    std::uint16_t Premiere[5];
    std::uint16_t Pas[5];
    std::uint32_t Borne1[5], Borne2[5];
    std::uint64_t Inverse1[5], Inverse2[5]; // see Reste
    std::uint8_t Longueur[5];
};

extern const TTableBlocs TableBlocs;

// The positions of the four lanes of the block of the plain byte at
// `position`, as byte lanes of a word (lane i: bits 8i to 8i + 7): four
// byte-wise additions in one word, each without carry into the next lane,
// position + d modulo 256 in every lane, kept under the lane's mask.
static inline std::uint32_t PositionsBloc(const TFormeBloc& forme, unsigned position)
{
    const std::uint32_t p = position * 0x01010101u;
    const std::uint32_t somme = ((p & 0x7F7F7F7Fu) + (forme.Decalages & 0x7F7F7F7Fu)) ^ ((p ^ forme.Decalages) & 0x80808080u);
    return (p & ~forme.Masques) | (somme & forme.Masques);
}

// Encodes n plain bytes: the block of each, then the grid's step. `sortie`
// moves past each block only once its step is taken, so that after an error
// it marks the end of the blocks of the bytes before the failing one. The
// buffer must hold 4 bytes per plain byte.
//
// The blocks' draws depend on nothing but the generator, so they are drawn
// apart, on another core when the chunk is long enough (TTirageParallele),
// while this loop does the grid's work. A run that fails at a byte leaves
// the generator as the builders would: with the draws of the blocks before
// it, and the kind of its own, or all of its draws when its step failed.
template <class Grille>
static inline void ChiffrerMorceau(Grille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    TIARand& hasard = *GenerateurGlobal;
    const TEtatIA depart = TEtatIA::De(hasard);
    TBlocTire* blocs = TamponBlocs(n);
    std::size_t i = 0;
    bool positionTrouvee = false;
    // The end of the blocks in a register, handed back on every way out.
    struct Fin {
        std::uint8_t*& Sortie;
        std::uint8_t* sortie;
        ~Fin() { Sortie = sortie; }
    } fin {sortie, sortie};
    try {
        TTirageParallele tirage(hasard, blocs, n);
        while (i < n) {
            const std::size_t prets = tirage.Attendre(i);
            typename Grille::Etat etat = grille.Ouvrir();
            for (; i < prets; ++i) {
                const std::uint8_t octet = clairs[i];
                positionTrouvee = false;
                const unsigned position = grille.Position(etat, octet);
                positionTrouvee = true;
                const TBlocTire bloc = blocs[i];
                grille.CellulesBloc(etat, TableBlocs.Formes[bloc & ((1u << BitsLigne) - 1)], position, fin.sortie);
                grille.Evoluer(etat, octet, position);
                fin.sortie += bloc >> BitsLigne;
            }
            grille.Fermer(etat);
        }
    } catch (...) {
        RejouerTirages(hasard, depart, positionTrouvee ? i + 1 : i, !positionTrouvee);
        throw;
    }
}

} // namespace noxkrv::codage
