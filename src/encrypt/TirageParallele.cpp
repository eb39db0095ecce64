#include "encrypt/TirageParallele.hpp"

#include <algorithm>
#include <sched.h>
#include <system_error>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noxkrv::codage {
namespace {

// Blocks drawn between two reports to the caller: short enough that it
// starts soon, long enough that the reports cost nothing.
constexpr std::size_t Tranche = 1024;

void Patienter(unsigned& tours)
{
    // A short spin first (the thread is on another core, a few microseconds
    // ahead); then the core is handed over, in case the drawing thread needs it.
    if (++tours < 4096) {
#if defined(__SSE2__)
        _mm_pause();
#endif
        return;
    }
    std::this_thread::yield();
}

// Whether this process may run on two cores at least: on one, the drawing
// thread would only take turns with the grid's work, and cost its switches.
bool DeuxCoeurs()
{
    static const bool deux = [] {
        cpu_set_t coeurs;
        CPU_ZERO(&coeurs);
        return ::sched_getaffinity(0, sizeof coeurs, &coeurs) != 0 || CPU_COUNT(&coeurs) >= 2;
    }();
    return deux;
}

} // namespace

TTirageParallele::TTirageParallele(TIARand& hasard, TBlocTire* blocs, std::size_t n)
    : hasard_(hasard)
    , blocs_(blocs)
    , n_(n)
{
    if (n >= Seuil && DeuxCoeurs()) {
        try {
            fil_ = std::thread([this] { Tirer(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had (a limit on the user's processes): the
            // draws are then made here, with the same result.
        }
    }
    TirerBlocs(hasard_, blocs_, n_);
    connus_ = n_;
}

TTirageParallele::~TTirageParallele()
{
    arret_.store(true, std::memory_order_relaxed);
    if (fil_.joinable())
        fil_.join();
}

// Draws the blocks slice after slice, each one handed over as soon as it is
// drawn, until all are or the caller stops.
void TTirageParallele::Tirer()
{
    FluxTirages tirages(hasard_); // one stream for the whole chunk: a batch made ahead is never lost
    for (std::size_t debut = 0; debut < n_; debut += Tranche) {
        if (arret_.load(std::memory_order_relaxed))
            return;
        const std::size_t fin = std::min(n_, debut + Tranche);
        TirerBlocs(tirages, blocs_ + debut, fin - debut);
        tires_.store(fin, std::memory_order_release);
    }
}

std::size_t TTirageParallele::AttendreLongtemps(std::size_t i) noexcept
{
    unsigned tours = 0;
    while ((connus_ = tires_.load(std::memory_order_acquire)) <= i)
        Patienter(tours);
    return connus_;
}

} // namespace noxkrv::codage
