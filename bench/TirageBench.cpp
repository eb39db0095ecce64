// The encoder's draws alone: the blocks of one chunk drawn from the
// generator, on the caller's thread, by each kernel (0 portable, 1 AVX-512,
// where the processor has it). On long runs they are drawn on a second core
// beside the grid's work, so the slower of this and the grid's work sets
// the encoder's pace.
#include <benchmark/benchmark.h>

#include "encrypt/TirageBlocs.hpp"
#include "noyau/Noyau.hpp"
#include "noyau/TirageAvx512.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

void TirageBlocs(benchmark::State& etat)
{
    const bool avx512 = etat.range(0) != 0;
    if (avx512 && !NoyauDisponible(TNoyau::Avx512)) {
        etat.SkipWithError("no AVX-512 VBMI on this processor");
        return;
    }
    constexpr std::size_t Blocs = 256 * 1024;
    codage::TBlocTire* blocs = codage::TamponBlocs(Blocs);
    for (auto _ : etat) {
        FluxTirages flux(*GenerateurGlobal);
        (avx512 ? noyau_avx512::TirerBlocs : codage::TirerBlocs)(flux, blocs, Blocs);
        benchmark::DoNotOptimize(blocs[Blocs - 1]);
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * Blocs));
}
BENCHMARK(TirageBlocs)->Arg(0)->Arg(1)->ArgName("noyau")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace noxkrv
