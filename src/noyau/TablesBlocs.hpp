#pragma once
// The table of the encoder's blocks: each possible outcome of a kind's draws
// is one row, made once from the builders' own offsets (grid/Geometrie.hpp),
// that gives the block's four cells relative to the plain byte's cell. The
// draws (TirageBlocs.hpp) give a row; every kernel's loop
// (generique/Codage.hpp) turns it into cells. Made once, for every kernel.
#include <cstdint>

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

} // namespace noxkrv::codage
