#pragma once
// The hot path of the block encoder, shared by every kernel (see noyau/): the
// same draws, in the same order, and the same cells as the five builders of
// TKRVChiffre, with no branch on the drawn kind. Each possible outcome of a
// kind's draws is one row of a table, made once from the builders' own
// offsets, that gives the block's four cells relative to the plain byte's
// cell; a block is then a few additions on that cell's position.
//
// A grid view `Grille` gives Position(valeur), Cellules4(positions, sortie),
// the cells at four positions (lane i of the word: bits 8i to 8i + 7) written
// as four bytes, and Evoluer(valeur, position), the step of the plain byte
// that sits at that position. Everything here has internal linkage, so that a kernel compiled
// for other instructions keeps its copy to itself.
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "random/FluxTirages.hpp"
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

__extension__ typedef unsigned __int128 Entier128;

// n mod d without a division (Lemire's remainder by multiplication, exact
// for every 32-bit n and d; inverse = 2^64 / d rounded up, 0 for d = 1).
static inline std::uint32_t Reste(std::uint32_t n, std::uint64_t inverse, std::uint32_t d)
{
    return static_cast<std::uint32_t>((static_cast<Entier128>(inverse * n) * d) >> 64);
}

// n mod 5, the kind of a block, as Reste does it.
constexpr std::uint64_t InverseCinq = ~std::uint64_t {0} / 5 + 1;

// A block's draws after its kind: its row of the table and its kind.
struct TTirageBloc {
    unsigned Genre;
    unsigned Ligne;
};

// Kind 3 (DoubleEncadre) whose first four second offsets all lay on the
// side of the first: one in sixteen of its blocks. Its kind, x and those
// four are taken; the builder's loop goes on one draw at a time.
static inline unsigned FinirDoubleEncadre(FluxTirages& tirages, std::uint32_t x)
{
    tirages.Prendre(6);
    std::uint32_t y;
    do
        y = tirages.Next();
    while (((y % 4) >> 1) == ((x % 4) >> 1));
    const std::uint32_t s = tirages.Next() % 2;
    return TableBlocs.Premiere[3] + (x % 4) * 8 + (y % 4) * 2 + s;
}

// Kind 3's second offsets: the first of draws 2 to 5 ahead whose offset
// lies on the other side of x's (bit 1 of a draw is the side of its
// offset), less 2; 4 when none of them does.
static inline int PremierAutreCote(const FluxTirages& tirages, std::uint32_t x)
{
#if defined(__SSE2__)
    // The four draws are side by side in memory, the last one first: one
    // load, bit 1 of each against x's, and their signs as a mask, bit 3 - k
    // for draw 2 + k. The first is then the highest bit set.
    const __m128i quatre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tirages.Adresse(5)));
    const __m128i ecart = _mm_slli_epi32(_mm_xor_si128(quatre, _mm_set1_epi32(static_cast<int>(x))), 30);
    const unsigned parLaFin = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(ecart)));
    return __builtin_clz(parLaFin << 1 | 1u) - 27;
#else
    unsigned bits = 16;
    for (int k = 0; k < 4; ++k)
        bits |= (((tirages.Devant(2 + k) ^ x) >> 1) & 1u) << k;
    return __builtin_ctz(bits);
#endif
}

// Takes the draws of one block, kind first, in the builders' order, and
// gives its row. The draws are read ahead and the number taken is worked
// out, so that no branch depends on the drawn values: kinds 0, 1 and 2 take
// x and y, kind 4 takes x, and kind 3 takes x, then second offsets until
// one lies on the other side of the plain's cell (offsets 1, 2 | 14, 15),
// then its direction s. Only a kind 3 that needs more than four second
// offsets leaves this path.
static inline TTirageBloc TirerBloc(FluxTirages& tirages)
{
    const TTableBlocs& t = TableBlocs;
    const std::uint32_t x = tirages.Devant(1);
    const unsigned genre = Reste(tirages.Devant(0), InverseCinq, 5);
    unsigned ligne = t.Premiere[genre] + Reste(x, t.Inverse1[genre], t.Borne1[genre]) * t.Pas[genre]
                     + Reste(tirages.Devant(2), t.Inverse2[genre], t.Borne2[genre]);
    unsigned pris = 3 - (genre == 4);
    const int j = PremierAutreCote(tirages, x);
    const unsigned ligneDouble = t.Premiere[3] + (x % 4) * 8 + (tirages.Devant(2 + j) % 4) * 2 + tirages.Devant(3 + j) % 2;
    // The choice by masks: a conditional the compiler would make a branch,
    // missed on one block in five.
    const unsigned doubleEncadre = 0u - static_cast<unsigned>(genre == 3);
    ligne = (ligneDouble & doubleEncadre) | (ligne & ~doubleEncadre);
    pris = ((static_cast<unsigned>(j) + 4) & doubleEncadre) | (pris & ~doubleEncadre);
    if ((doubleEncadre & (j == 4)) != 0) [[unlikely]]
        return {genre, FinirDoubleEncadre(tirages, x)};
    tirages.Prendre(static_cast<int>(pris));
    return {genre, ligne};
}

// Writes the four lanes of the block of the plain byte at `position`.
template <class Grille>
static inline void PoserBloc(const Grille& grille, const TFormeBloc& forme, unsigned position, std::uint8_t* sortie)
{
    // Four byte-wise additions in one word, each without carry into the next
    // lane: position + d modulo 256 in every lane.
    const std::uint32_t p = position * 0x01010101u;
    const std::uint32_t somme = ((p & 0x7F7F7F7Fu) + (forme.Decalages & 0x7F7F7F7Fu)) ^ ((p ^ forme.Decalages) & 0x80808080u);
    const std::uint32_t cellules = (p & ~forme.Masques) | (somme & forme.Masques);
    grille.Cellules4(cellules, sortie);
}

// The position of the plain byte. The builders draw the kind before they
// look the byte up, so when the lookup raises (a value that an invalid grid
// lacks) that draw is taken.
template <class Grille>
static inline unsigned PositionDuClair(const Grille& grille, std::uint8_t octet, FluxTirages& tirages)
{
    try {
        return grille.Position(octet);
    } catch (...) {
        tirages.Prendre(1);
        throw;
    }
}

// Encodes n plain bytes: the block of each, then the grid's step. `sortie`
// moves past each block only once its step is taken, so that after an error
// it marks the end of the blocks of the bytes before the failing one. The
// buffer must hold 4 bytes per plain byte.
template <class Grille>
static inline void ChiffrerMorceau(Grille& grille, const std::uint8_t* clairs, std::size_t n, std::uint8_t*& sortie)
{
    FluxTirages tirages(*GenerateurGlobal);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t octet = clairs[i];
        tirages.Preparer();
        const unsigned position = PositionDuClair(grille, octet, tirages);
        const TTirageBloc bloc = TirerBloc(tirages);
        PoserBloc(grille, TableBlocs.Formes[bloc.Ligne], position, sortie);
        grille.Evoluer(octet, position);
        sortie += TableBlocs.Longueur[bloc.Genre];
        tirages.Avancer();
    }
}

} // namespace noxkrv::codage
