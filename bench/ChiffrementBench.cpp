// Throughput of both engines on 16 MiB of plain data, random bytes or text,
// secure mode off and on, on each kernel (0 portable, 1 AVX-512), counted in
// bytes of plain data per second of wall-clock time. The files sit in a
// temporary folder; the output goes to /dev/null. Kernels are compared as pairs within one run:
//   noxkrv_bench --benchmark_filter=noyau --benchmark_enable_random_interleaving=true
//                --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Atelier.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "noyau/Noyau.hpp"
#include "random/KRVTools.hpp"

namespace noxkrv {
namespace {

using namespace banc;

// The kernel of a benchmark's third argument; false (and the benchmark
// skipped) when this processor does not run it.
bool ChoisirNoyau(benchmark::State& etat, TNoyau& noyau)
{
    noyau = etat.range(2) == 0 ? TNoyau::Portable : TNoyau::Avx512;
    if (NoyauDisponible(noyau))
        return true;
    etat.SkipWithError("noyau absent de ce processeur");
    return false;
}

void Chiffrement(benchmark::State& etat)
{
    const auto quoi = static_cast<Donnees>(etat.range(0));
    const std::string clair = LAtelier().Clair(quoi);
    TNoyau noyau;
    if (!ChoisirNoyau(etat, noyau))
        return;
    for (auto _ : etat) {
        TKRVChiffre moteur;
        moteur.Securise = etat.range(1) != 0;
        moteur.Noyau = noyau;
        moteur.ChiffrerFichier(clair, "/dev/null");
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * Taille));
}

void Dechiffrement(benchmark::State& etat)
{
    const auto quoi = static_cast<Donnees>(etat.range(0));
    const std::string chiffre = LAtelier().Chiffre(quoi);
    TNoyau noyau;
    if (!ChoisirNoyau(etat, noyau))
        return;
    for (auto _ : etat) {
        etat.PauseTiming();
        TKRVDechiffre moteur;
        moteur.Securise = etat.range(1) != 0;
        moteur.Noyau = noyau;
        moteur.Charger(LAtelier().dossier, NomJeu(quoi));
        etat.ResumeTiming();
        moteur.DechiffrerFichier(chiffre, "/dev/null");
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * Taille));
}

// A short input from a fresh set, as a fuzz target or a small file runs:
// what a kernel costs before its first byte (tables, registers) shows here.
void ChiffrementCourt(benchmark::State& etat)
{
    const std::string clair = LAtelier().dossier + "court-" + std::to_string(etat.range(0));
    if (!std::filesystem::exists(clair)) {
        std::vector<char> octets(static_cast<std::size_t>(etat.range(0)));
        for (char& o : octets)
            o = static_cast<char>(Aleatoire(256));
        std::ofstream(clair, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
    }
    TNoyau noyau;
    if (!ChoisirNoyau(etat, noyau))
        return;
    for (auto _ : etat) {
        TKRVChiffre moteur;
        moteur.Noyau = noyau;
        moteur.ChiffrerFichier(clair, "/dev/null");
    }
}

// Wall-clock time: the encoder draws its blocks on a second thread, whose
// work the CPU time of this one would leave out.
BENCHMARK(Chiffrement)
    ->ArgsProduct({{Aleatoires, Texte}, {0, 1}, {0, 1}})
    ->ArgNames({"texte", "securise", "noyau"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Dechiffrement)
    ->ArgsProduct({{Aleatoires, Texte}, {0, 1}, {0, 1}})
    ->ArgNames({"texte", "securise", "noyau"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChiffrementCourt)
    ->Args({64, 0, 0})
    ->Args({64, 0, 1})
    ->ArgNames({"octets", "securise", "noyau"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace noxkrv
