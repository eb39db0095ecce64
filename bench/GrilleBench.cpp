// The state step is the hot path of both directions: one step per plain byte.
#include <benchmark/benchmark.h>

#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

void Evoluer(benchmark::State& etat)
{
    TKRVGrille grille;
    grille.Securise = etat.range(0) != 0;
    std::uint8_t v = 0;
    for (auto _ : etat) {
        grille.Evoluer(v);
        v = static_cast<std::uint8_t>(v * 37 + 11);
    }
    etat.SetItemsProcessed(etat.iterations());
}
BENCHMARK(Evoluer)->Arg(0)->Arg(1)->ArgName("securise");

} // namespace
} // namespace noxkrv
