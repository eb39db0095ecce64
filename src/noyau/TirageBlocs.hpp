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
// TablesBlocs.hpp) in the low BitsLigne bits, its length above them.
using TBlocTire = std::uint16_t;
constexpr unsigned BitsLigne = 12;

// Draws the blocks of n plain bytes, kind first, in the builders' order,
// leaving the generator exactly as their Next() calls would (when the
// stream ends, for the first form).
void TirerBlocs(FluxTirages& flux, TBlocTire* blocs, std::size_t n);
void TirerBlocs(TIARand& hasard, TBlocTire* blocs, std::size_t n);

// Puts the generator back to `depart`, then draws `blocs` blocks again, and
// the kind of one more when `genreEnPlus`: the state a run leaves when it
// stops at that byte.
void RejouerTirages(TIARand& hasard, const TEtatIA& depart, std::size_t blocs, bool genreEnPlus);

// Room for the blocks of n plain bytes, this thread's, kept between chunks.
TBlocTire* TamponBlocs(std::size_t n);

} // namespace noxkrv::codage
