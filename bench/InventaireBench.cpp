// The inventory of a folder of 100 cipher files and 100 sets, each set the
// key of one file: every file is searched with every set (10 000 trials,
// nearly all of them ended within the file's first bytes), then decrypted
// whole once with its own set. Plain files of 4 KiB (just past the size of
// a sure answer: the trials dominate) and of 256 KiB (the decryptions do).
// In cipher bytes per second; the time per inventory is what a user waits.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Atelier.hpp"
#include "encrypt/KRVChiffre.hpp"
#include "run/Inventaire.hpp"

namespace noxkrv {
namespace {

using namespace banc;

constexpr int Fichiers = 100;

// A folder of `Fichiers` cipher files of `clair` plain bytes each, each
// encrypted from a set of its own kept beside it, made once.
std::string DossierInventaire(std::size_t clair)
{
    const std::string dossier = LAtelier().dossier + "inventaire-" + std::to_string(clair) + "/";
    if (std::filesystem::exists(dossier))
        return dossier;
    std::filesystem::create_directory(dossier);
    std::vector<char> octets(clair);
    for (int i = 0; i < Fichiers; ++i) {
        for (char& o : octets)
            o = static_cast<char>(Aleatoire(256));
        const std::string nom = dossier + "clair-" + std::to_string(i);
        std::ofstream(nom, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
        TKRVChiffre moteur;
        moteur.Sauver(dossier, "JEU-" + std::to_string(i));
        moteur.ChiffrerFichier(nom, dossier + "fichier-" + std::to_string(i) + ".KRV");
        std::filesystem::remove(nom);
    }
    return dossier;
}

void InventaireDossier(benchmark::State& etat)
{
    const std::string dossier = DossierInventaire(static_cast<std::size_t>(etat.range(0)));
    std::uintmax_t octets = 0;
    for (const auto& entree : std::filesystem::directory_iterator(dossier))
        if (entree.path().extension() == ".KRV")
            octets += entree.file_size();
    for (auto _ : etat) {
        const Inventaire inventaire = DresserInventaire(dossier);
        bool juste = inventaire.Chiffres.size() == Fichiers && inventaire.SansChiffre.empty();
        for (const ChiffreInventorie& c : inventaire.Chiffres)
            juste = juste && c.Jeux.Ouvrent.size() == 1;
        if (!juste)
            etat.SkipWithError("l'inventaire n'apparie pas chaque fichier à son seul jeu");
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets));
}

} // namespace

BENCHMARK(InventaireDossier)->ArgName("clair")->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

} // namespace noxkrv
