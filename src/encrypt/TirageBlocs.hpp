#pragma once
// The draws of the encoder's blocks, apart from the grid's work: they depend
// on nothing but the generator, so a chunk's can be drawn ahead, on another
// core (see TirageParallele.hpp), and replayed when a run stops short.
#include <cstddef>
#include <cstdint>

#include "random/FluxTirages.hpp"
#include "random/IARand.hpp"

namespace noxkrv::codage {

// A block's draws as one number: its row of the table of blocks (see
// CodageBloc.hpp) in the low BitsLigne bits, its length above them.
using TBlocTire = std::uint16_t;
constexpr unsigned BitsLigne = 12;

// The blocks that may start in a batch of the generator's results, worked
// out for the whole batch at once: a kernel with vector instructions does
// that in a fraction of the time block by block takes, and a block is then
// one load. Entry r is the block drawn when r draws of the batch are left
// (draw j ahead is lot[r - 1 - j]): its TBlocTire in the low 16 bits and
// the number of draws it takes above them, or no draws (the entry 0) where
// the block goes the one-by-one way: fewer than EntreeSure draws left (the
// block may read into the next batch), or a DoubleEncadre whose first four
// second offsets all lie on the first's side.
constexpr unsigned DecalagePris = 16;
constexpr std::ptrdiff_t EntreeSure = 8;
constexpr std::size_t EntreesLot = 257;
using TTablerLot = void (*)(const std::uint32_t* lot, std::uint32_t* entrees);

// Draws the blocks of n plain bytes, kind first, in the builders' order,
// leaving the generator exactly as their Next() calls would (when the
// stream ends, for the first form). With a TTablerLot, the blocks come from
// its tables wherever they can, with the same result.
void TirerBlocs(FluxTirages& flux, TBlocTire* blocs, std::size_t n, TTablerLot tabler = nullptr);
void TirerBlocs(TIARand& hasard, TBlocTire* blocs, std::size_t n, TTablerLot tabler = nullptr);

// Puts the generator back to `depart`, then draws `blocs` blocks again, and
// the kind of one more when `genreEnPlus`: the state a run leaves when it
// stops at that byte.
void RejouerTirages(TIARand& hasard, const TEtatIA& depart, std::size_t blocs, bool genreEnPlus);

// Room for the blocks of n plain bytes, this thread's, kept between chunks.
TBlocTire* TamponBlocs(std::size_t n);

} // namespace noxkrv::codage
