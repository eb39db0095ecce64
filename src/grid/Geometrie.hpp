#pragma once
// Where the cells of a block lie in the grid, and how a range's cells are
// recognised as a block: the rules that the builders of the encoder, the
// recognisers of the decoder and the tables of the kernels (noyau/) all read
// from here, so that each of them follows the same geometry.
//
// A position is row * 16 + column; every row and column wraps, so a cell at
// an offset from another is taken modulo 16 along its line.
#include <cstdint>

#include "grid/KRVPermutations.hpp"

namespace noxkrv {

// The rows and columns of the four range bytes, as Coordonnees gives them.
struct TCoordonnees {
    std::uint8_t Lignes[4];
    std::uint8_t Colonnes[4];
};

enum class TAxe { Lignes, Colonnes };

namespace geometrie {

// The position of (ligne, colonne), both taken modulo 16: every line wraps.
constexpr std::uint8_t PositionCirculaire(unsigned ligne, unsigned colonne)
{
    return static_cast<std::uint8_t>((ligne & 15u) * 16u + (colonne & 15u));
}
constexpr unsigned LigneDe(unsigned position)
{
    return (position >> 4) & 15u;
}
constexpr unsigned ColonneDe(unsigned position)
{
    return position & 15u;
}

// The position of the k-th cell of a schedule record's segment, in 8-bit
// arithmetic, so that any bytes a loaded schedule holds stay inside the
// grid: along row Ligne from column Debut (Sens 0), along column Ligne from
// row Debut (Sens 1), position 0 for any other Sens.
constexpr std::uint8_t IndexSegment(const TSegment& segment, std::uint8_t k)
{
    switch (segment.Sens) {
    case 0: return static_cast<std::uint8_t>(segment.Ligne * 16 + segment.Debut + k);
    case 1: return static_cast<std::uint8_t>(static_cast<std::uint8_t>(segment.Debut + k) * 16 + segment.Ligne);
    default: return 0;
    }
}

// The offsets of a DoubleEncadre block's cells from the plain's cell: the
// two cells after it, then the two before it. An offset's partner is its
// neighbour on the same side; a block holds two offsets and their partners.
inline constexpr std::uint8_t DecalagesEncadre[4] = {1, 2, 14, 15};
constexpr std::uint8_t PartenaireDecalage(std::uint8_t decalage)
{
    return static_cast<std::uint8_t>((decalage == 1 || decalage == 14) ? decalage + 1 : decalage - 1);
}

// The circular distance of two line indices, 0 to 8.
std::uint8_t Distance(std::uint8_t a, std::uint8_t b);

// The spread of the four rows or columns about their circular centre.
std::uint8_t Etalement(TCoordonnees co, TAxe axe, std::uint8_t& centre);

// The recognisers, tried in this order: EstCroix, EstEncadre, EstSuite,
// EstDoubleCroix, EstDoubleEncadre. Each says whether the cells have the
// geometry of its kind, and where the plain byte's cell is.
bool EstCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne);
bool EstEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne);
bool EstSuite(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne);
bool EstDoubleCroix(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne);
bool EstDoubleEncadre(TCoordonnees co, std::uint8_t& ligne, std::uint8_t& colonne);

} // namespace geometrie
} // namespace noxkrv
