#pragma once
// The tables of the block decoder: what each pair of range cells says and
// the spreads of four lines, made once from the recognisers themselves
// (grid/Geometrie.hpp), for every kernel's loop (generique/Lecture.hpp); and
// the decoder's two errors, raised out of line.
#include <cstdint>

namespace noxkrv::lecture {

// What a pair of range bytes a, b says, by the key
// ((rb - ra) mod 16) * 16 + ((cb - ca) mod 16): the recognisers look at two
// cells only through these differences, except for the spreads of
// DoubleEncadre (see TTablesPlage::Etalements).
enum : std::uint8_t {
    Croix = 1,      // rows differ and columns differ
    Encadre = 2,    // one line at distance 2
    PasLigne = 4,   // one row, columns at distance 1
    PasColonne = 8, // one column, rows at distance 1
    MemeLigne = 16,
    MemeColonne = 32,
    PasColonneCroise = 64, // PasColonne and PasLigne again, each in the other's
    PasLigneCroise = 128,  // place four bits up (see EstDoubleCroix)
};

struct TTablesPlage {
    std::uint8_t Paires[256];
    // For a Croix or an Encadre pair: the plain's cell from the first cell,
    // as a lane of the encoder does it (position + Decalage under Masque).
    std::uint8_t MilieuDecalage[256], MilieuMasque[256];
    // Etalement of four indices v0..v3 (key v0 + 16 v1 + 256 v2 + 4096 v3):
    // the centre in the low 4 bits, bit 4 set when the spread is 4.
    std::uint8_t Etalements[65536];
};

// Made on the first call, from TKRVDechiffre's own recognisers.
const TTablesPlage& TablesPlage();

[[noreturn]] void ErreurPhase();
[[noreturn]] void ErreurTronque();

} // namespace noxkrv::lecture
