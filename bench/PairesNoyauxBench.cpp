// Two ways of running the engines' hot loops (a kernel, secure mode on or
// off) timed in turn, chunk by chunk, on the same 16 MiB: the ratio of their
// times. On a shared machine the speed of a whole run moves by a quarter or
// more from one second to the next, so that whole runs timed in turn give
// ratios that move as much. Chunks of a few milliseconds, each side first
// in every other one, meet the same moments of the machine, and the ratio
// then holds within a few percent.
//   noxkrv_bench --benchmark_filter=Paires --benchmark_counters_tabular=true
// temps_A_sur_B is A's time over B's: for "avx512/portable" how many times
// faster the vector kernel runs, for "securise/normal" what secure mode
// costs on the vector kernel ("securise/normal portable" on the portable
// one), for "portable/depart" how many times faster the portable kernel
// runs than its frozen copy (NoyauDepart.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Atelier.hpp"
#include "grid/KRVGrille.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv {
namespace noyau_depart {
extern const TFonctionsNoyau Fonctions; // NoyauDepart.cpp
} // namespace noyau_depart
namespace {

using namespace banc;
using Horloge = std::chrono::steady_clock;

// As the engines cut their streams: a chunk of plain bytes, or of cipher.
constexpr std::size_t TailleMorceau = 256 * 1024;
constexpr std::size_t TaillePlage = 4;

struct Cote {
    TNoyau Noyau;
    bool Securise;
    const TFonctionsNoyau* Fonctions = nullptr; // another than the kernel's own
};

struct Comparaison {
    const char* Nom;
    Cote A, B;
};

constexpr Comparaison Comparaisons[] = {
    {"avx512/portable", {TNoyau::Portable, false}, {TNoyau::Avx512, false}},
    {"securise/normal", {TNoyau::Avx512, true}, {TNoyau::Avx512, false}},
    {"portable/depart", {TNoyau::Portable, false, &noyau_depart::Fonctions}, {TNoyau::Portable, false}},
    {"securise/normal portable", {TNoyau::Portable, true}, {TNoyau::Portable, false}},
};

std::vector<std::uint8_t> LireFichier(const std::string& nom)
{
    std::ifstream flux(nom, std::ios::binary);
    return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

// The comparison of a benchmark's first argument; false, and the benchmark
// skipped, when this processor lacks one of its kernels.
bool Preparer(benchmark::State& etat, const Comparaison*& comparaison)
{
    comparaison = &Comparaisons[etat.range(0)];
    etat.SetLabel(comparaison->Nom);
    if (NoyauDisponible(comparaison->A.Noyau) && NoyauDisponible(comparaison->B.Noyau))
        return true;
    etat.SkipWithError("noyau absent de ce processeur");
    return false;
}

// Both sides start from the set of the data's cipher.
void Charger(TKRVGrille (&grilles)[2], const Comparaison& comparaison, Donnees quoi)
{
    const Cote cotes[2] = {comparaison.A, comparaison.B};
    for (int c = 0; c < 2; ++c) {
        grilles[c].Charger(LAtelier().dossier, NomJeu(quoi));
        grilles[c].Securise = cotes[c].Securise;
    }
}

// The two sides' kernels.
using Fonctions2 = std::array<const TFonctionsNoyau*, 2>;

Fonctions2 Fonctions(const Comparaison& comparaison)
{
    auto de = [](const Cote& cote) { return cote.Fonctions ? cote.Fonctions : &FonctionsNoyau(cote.Noyau); };
    return {de(comparaison.A), de(comparaison.B)};
}

// Runs the two sides on one chunk, each first in every other chunk, and
// adds each one's time to its total.
template <class Morceau>
void EnAlternance(std::size_t k, double (&temps)[2], Morceau morceau)
{
    for (std::size_t j = 0; j < 2; ++j) {
        const int c = static_cast<int>((k + j) % 2);
        const auto debut = Horloge::now();
        morceau(c);
        temps[c] += std::chrono::duration<double>(Horloge::now() - debut).count();
    }
}

void Rapporter(benchmark::State& etat, const double (&temps)[2])
{
    const double mio = static_cast<double>(etat.iterations() * Taille) / (1 << 20);
    etat.counters["A_Mio_s"] = mio / temps[0];
    etat.counters["B_Mio_s"] = mio / temps[1];
    etat.counters["temps_A_sur_B"] = temps[0] / temps[1];
}

// The frame of both benchmarks: the comparison and its data, then, at each
// iteration, both sides' grids loaded afresh (untimed) and one pass over
// the data. `Apprets(quoi)` reads the data of that kind and gives the pass,
// called as passe(grilles, fonctions, temps).
template <class Apprets>
void MesurerEnPaires(benchmark::State& etat, Apprets apprets)
{
    const Comparaison* comparaison = nullptr;
    if (!Preparer(etat, comparaison))
        return;
    const auto quoi = static_cast<Donnees>(etat.range(1));
    auto passe = apprets(quoi);
    const Fonctions2 fonctions = Fonctions(*comparaison);
    double temps[2] = {0, 0};
    for (auto _ : etat) {
        etat.PauseTiming();
        TKRVGrille grilles[2];
        Charger(grilles, *comparaison, quoi);
        etat.ResumeTiming();
        passe(grilles, fonctions, temps);
    }
    Rapporter(etat, temps);
}

void PairesChiffrement(benchmark::State& etat)
{
    MesurerEnPaires(etat, [](Donnees quoi) {
        LAtelier().Chiffre(quoi); // the set
        return [clair = LireFichier(LAtelier().Clair(quoi)), sortie = std::vector<std::uint8_t>(4 * TailleMorceau)](
                   TKRVGrille(&grilles)[2], const Fonctions2& fonctions, double(&temps)[2]) mutable {
            for (std::size_t debut = 0, k = 0; debut < clair.size(); debut += TailleMorceau, ++k) {
                const std::size_t n = std::min(TailleMorceau, clair.size() - debut);
                EnAlternance(k, temps, [&](int c) {
                    std::uint8_t* fin = sortie.data();
                    fonctions[c]->Chiffrer(grilles[c], clair.data() + debut, n, fin);
                    benchmark::DoNotOptimize(fin);
                });
            }
        };
    });
}

void PairesDechiffrement(benchmark::State& etat)
{
    MesurerEnPaires(etat, [](Donnees quoi) {
        std::vector<std::uint8_t> chiffre = LireFichier(LAtelier().Chiffre(quoi));
        const std::size_t taille = chiffre.size();
        chiffre.resize(taille + TaillePlage, 0); // the zeros behind the last block
        return [chiffre = std::move(chiffre), taille, clairs = std::vector<std::uint8_t>(TailleMorceau)](
                   TKRVGrille(&grilles)[2], const Fonctions2& fonctions, double(&temps)[2]) mutable {
            std::size_t debuts[2] = {0, 0};
            for (std::size_t k = 0;; ++k) {
                // Both sides decode the same blocks, so they stand at the same byte.
                const bool dernier = taille - debuts[0] <= TailleMorceau;
                const std::size_t fin = dernier ? taille : debuts[0] + TailleMorceau;
                EnAlternance(k, temps, [&](int c) {
                    std::size_t decodes = 0; // a block gives one plain byte: a chunk's fit in clairs
                    fonctions[c]->Dechiffrer(grilles[c], chiffre.data(), debuts[c], fin, dernier, clairs.data(),
                                             decodes);
                    benchmark::DoNotOptimize(clairs.data());
                });
                if (dernier)
                    return;
            }
        };
    });
}

BENCHMARK(PairesChiffrement)
    ->ArgsProduct({{0, 1, 2, 3}, {Aleatoires, Texte}})
    ->ArgNames({"paire", "texte"})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PairesDechiffrement)
    ->ArgsProduct({{0, 1, 2, 3}, {Aleatoires, Texte}})
    ->ArgNames({"paire", "texte"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace noxkrv
