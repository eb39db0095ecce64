#pragma once
// The blocks of a chunk drawn on another thread while the caller does the
// grid's work on the blocks already drawn. A chunk too short to pay for a
// thread is drawn at once, on the caller's.
//
// The drawing thread is made once per calling thread, the first time it is
// needed, and serves every chunk after: made and joined for every chunk of
// 256 KiB, a thread cost the caller some 100 microseconds each time, and
// the portable encoder ran 5 % slower.
#include <cstddef>

#include "noyau/TirageBlocs.hpp"
#include "random/IARand.hpp"

namespace noxkrv::codage {

class TTireur;

class TTirageParallele {
public:
    // Below this many blocks, the thread costs more than it saves. (Nor is
    // there one where the process may use only one core.)
    static constexpr std::size_t Seuil = 4096;

    // Draws the n blocks into `blocs` from `hasard`, which nothing else may
    // use until this object is gone.
    TTirageParallele(TIARand& hasard, TBlocTire* blocs, std::size_t n);
    // Stops the drawing (the caller's run failed, or it is done) and waits
    // until the drawing thread has let go of the generator.
    ~TTirageParallele();
    TTirageParallele(const TTirageParallele&) = delete;
    TTirageParallele& operator=(const TTirageParallele&) = delete;

    // Waits until block i is drawn; gives how many are. Out of line, as
    // every member here: the kernels' loops call it from code compiled for
    // their own instructions, and an inline copy compiled there could be
    // the one the linker keeps for every caller.
    std::size_t Attendre(std::size_t i) noexcept;

private:
    std::size_t AttendreLongtemps(std::size_t i) noexcept;

    TTireur* tireur_ = nullptr; // none: the blocks were drawn here
    std::size_t connus_ = 0;    // drawn, as the caller last saw
};

} // namespace noxkrv::codage
