// The encoder's draws alone: the blocks of one chunk drawn from the
// generator, on the caller's thread, one by one (table:0) or from the
// AVX-512 kernel's tables of each batch (table:1, where the processor has
// it). On long runs they are drawn on a second core beside the grid's work,
// so the slower of this and the grid's work sets the encoder's pace.
#include <benchmark/benchmark.h>

#include "encrypt/TirageBlocs.hpp"
#include "noyau/Noyau.hpp"
#include "noyau/TirageAvx512.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

void TirageBlocs(benchmark::State& etat)
{
    const bool parTable = etat.range(0) != 0;
    if (parTable && !NoyauDisponible(TNoyau::Avx512)) {
        etat.SkipWithError("no AVX-512 VBMI on this processor");
        return;
    }
    constexpr std::size_t Blocs = 256 * 1024;
    codage::TBlocTire* blocs = codage::TamponBlocs(Blocs);
    for (auto _ : etat) {
        codage::TirerBlocs(*GenerateurGlobal, blocs, Blocs, parTable ? noyau_avx512::TablerLot : nullptr);
        benchmark::DoNotOptimize(blocs[Blocs - 1]);
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * Blocs));
}
BENCHMARK(TirageBlocs)->Arg(0)->Arg(1)->ArgName("table")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace noxkrv
