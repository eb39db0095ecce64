// The cost of running from a window: the same file encrypted and decrypted
// by the shared run procedure called directly, with no progress shown (as
// the command line does), and from the window's button, where the run goes
// on another thread and the status bar shows its progress. The two speeds
// should not differ by more than the noise (a few percent).
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "window/UKRVChiffre.hpp"
#include "window/UKRVDechiffre.hpp"

namespace noxkrv {
namespace {

constexpr std::int64_t Taille = 8 * 1024 * 1024;

// One folder for all the runs: the plain file, its cipher file and the set
// its encryption started from.
struct Fichiers {
    QTemporaryDir dossier;
    std::string Clair = Nom("clair.bin");
    std::string Chiffre = Nom("clair.KRV");
    std::string Retour = Nom("retour.bin");
    std::string Grille = Nom("DEBUT.KGL");

    Fichiers()
    {
        std::vector<quint32> octets(Taille / 4);
        QRandomGenerator::global()->fillRange(octets.data(), static_cast<qsizetype>(octets.size()));
        QFile fichier(QString::fromStdString(Clair));
        if (!fichier.open(QIODevice::WriteOnly)
            || fichier.write(reinterpret_cast<const char*>(octets.data()), Taille) != Taille)
            throw std::runtime_error("cannot write " + Clair);
        fichier.close();
        DemandeExecution demande;
        demande.Entree = Clair;
        demande.Sortie = Chiffre;
        ExecuterChiffrement(demande);
    }

    std::string Nom(const char* nom) const { return dossier.filePath(QString::fromLatin1(nom)).toStdString(); }
};

Fichiers& Commun()
{
    static Fichiers fichiers;
    return fichiers;
}

DemandeExecution DemandeChiffrement()
{
    DemandeExecution demande;
    demande.Entree = Commun().Clair;
    demande.Sortie = Commun().Chiffre;
    return demande;
}

DemandeExecution DemandeDechiffrement()
{
    DemandeExecution demande;
    demande.Entree = Commun().Chiffre;
    demande.Sortie = Commun().Retour;
    demande.Grille = Commun().Grille;
    return demande;
}

using Horloge = std::chrono::steady_clock;

// Runs the window's button once, waiting for the end while the window
// handles its events (progress, repaint).
template <class TForm1>
std::chrono::duration<double> DepuisLaFenetre(TForm1& f)
{
    const auto debut = Horloge::now();
    f.Button1->click();
    while (f.ExecutionEnCours())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto fin = Horloge::now();
    if (!f.StatusBar1->SimpleText().startsWith(QStringLiteral("Terminé")))
        throw std::runtime_error("run failed: " + f.StatusBar1->SimpleText().toStdString());
    return fin - debut;
}

template <class Procedure>
std::chrono::duration<double> Directement(Procedure procedure, const DemandeExecution& demande)
{
    const auto debut = Horloge::now();
    procedure(demande);
    return Horloge::now() - debut;
}

// Each iteration runs the same request once directly and once from the
// window, in alternating order, so that the load of a shared machine weighs
// on both alike. Counters: both speeds in MB/s, and how much longer the
// window's run took, in percent.
template <class TForm1, class Procedure>
void Comparer(benchmark::State& etat, Procedure procedure, const DemandeExecution& demande)
{
    TForm1 f;
    f.JvFilenameEdit1->SetFileName(demande.Entree);
    f.JvFilenameEdit2->SetFileName(demande.Sortie);
    f.JvFilenameEdit3->SetFileName(demande.Grille);
    f.show();
    DepuisLaFenetre(f); // the first run on a new thread pays for the thread
    std::chrono::duration<double> direct {0};
    std::chrono::duration<double> fenetre {0};
    bool fenetreDabord = false;
    for (auto _ : etat) {
        if (fenetreDabord)
            fenetre += DepuisLaFenetre(f);
        direct += Directement(procedure, demande);
        if (!fenetreDabord)
            fenetre += DepuisLaFenetre(f);
        fenetreDabord = !fenetreDabord;
    }
    const double megaoctets = static_cast<double>(etat.iterations() * Taille) / 1e6;
    etat.counters["direct_Mo/s"] = megaoctets / direct.count();
    etat.counters["fenetre_Mo/s"] = megaoctets / fenetre.count();
    etat.counters["ecart_%"] = (fenetre / direct - 1) * 100;
}

void Chiffrement(benchmark::State& etat)
{
    Comparer<UKRVChiffre::TForm1>(etat, ExecuterChiffrement, DemandeChiffrement());
}

void Dechiffrement(benchmark::State& etat)
{
    Comparer<UKRVDechiffre::TForm1>(etat, ExecuterDechiffrement, DemandeDechiffrement());
}

// Wall time: the window's run works on another thread.
BENCHMARK(Chiffrement)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Dechiffrement)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace noxkrv

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
