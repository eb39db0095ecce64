// Finding which set decrypts the cipher of 16 MiB of random bytes, among a
// folder of 1, 16 or 64 sets (the right one and random others), in bytes of
// cipher file per second. Its time against that of
// Dechiffrement/texte:0/securise:0 (ChiffrementBench.cpp, which counts plain
// bytes) is what the search adds to one decryption; between the three folder
// sizes, what the wrong sets add.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Atelier.hpp"
#include "decrypt/KRVDechiffre.hpp"
#include "run/TrouverJeu.hpp"

namespace noxkrv {
namespace {

using namespace banc;

// A folder of `n` sets, the cipher's own among them, made once.
std::string DossierDeJeux(int n)
{
    const std::string dossier = LAtelier().dossier + "jeux-" + std::to_string(n) + "/";
    if (std::filesystem::exists(dossier))
        return dossier;
    std::filesystem::create_directory(dossier);
    for (const char* extension : {".KGL", ".KEC", ".KPR"})
        std::filesystem::copy_file(LAtelier().dossier + NomJeu(Aleatoires) + extension,
                                   dossier + "DEBUT.~1~" + extension);
    for (int i = 1; i < n; ++i)
        TKRVDechiffre().Sauver(dossier, "AUTRE-" + std::to_string(i));
    return dossier;
}

void TrouverJeu(benchmark::State& etat)
{
    const std::string chiffre = LAtelier().Chiffre(Aleatoires);
    const std::string dossier = DossierDeJeux(static_cast<int>(etat.range(0)));
    for (auto _ : etat) {
        const JeuxDuChiffre jeux = TrouverJeux(chiffre, {dossier});
        if (jeux.Ouvrent.size() != 1)
            etat.SkipWithError("le jeu du fichier n'a pas été trouvé");
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * std::filesystem::file_size(chiffre)));
}

} // namespace

BENCHMARK(TrouverJeu)->ArgName("jeux")->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace noxkrv
