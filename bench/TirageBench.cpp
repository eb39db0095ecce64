// The encoder's draws alone: the blocks of one chunk drawn from the
// generator, on the caller's thread. On long runs they are drawn on a second
// core beside the grid's work, so the slower of this and the grid's work
// sets the encoder's pace.
#include <benchmark/benchmark.h>

#include "noyau/TirageBlocs.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

void TirageBlocs(benchmark::State& etat)
{
    constexpr std::size_t Blocs = 256 * 1024;
    codage::TBlocTire* blocs = codage::TamponBlocs(Blocs);
    for (auto _ : etat) {
        codage::TirerBlocs(*GenerateurGlobal, blocs, Blocs);
        benchmark::DoNotOptimize(blocs[Blocs - 1]);
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * Blocs));
}
BENCHMARK(TirageBlocs)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace noxkrv
