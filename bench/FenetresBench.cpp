// The cost of running from a window: the same file encrypted and decrypted
// by the shared run procedure called directly, with no progress shown (as
// the command line does), and from the window's button, where the run goes
// on another thread and the status bar shows its progress. The two speeds
// should not differ by more than the noise.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

#include "decrypt/ExecutionDechiffrement.hpp"
#include "decrypt/UKRVDechiffre.hpp"
#include "encrypt/ExecutionChiffrement.hpp"
#include "encrypt/UKRVChiffre.hpp"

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
        QByteArray octets(Taille, Qt::Uninitialized);
        std::uint32_t x = 2463534242u;
        for (char& octet : octets) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            octet = static_cast<char>(x >> 24);
        }
        QFile fichier(QString::fromStdString(Clair));
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size())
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

// Sets the window's boxes from the request, clicks and waits for the end,
// letting the window handle its events (progress, repaint) meanwhile.
template <class TForm1>
void DepuisLaFenetre(benchmark::State& etat, const DemandeExecution& demande)
{
    TForm1 f;
    f.JvFilenameEdit1->SetFileName(demande.Entree);
    f.JvFilenameEdit2->SetFileName(demande.Sortie);
    f.JvFilenameEdit3->SetFileName(demande.Grille);
    f.show();
    for (auto _ : etat) {
        f.Button1->click();
        while (f.ExecutionEnCours())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!f.StatusBar1->SimpleText().startsWith(QStringLiteral("Terminé"))) {
            etat.SkipWithError("run failed");
            break;
        }
    }
    etat.SetBytesProcessed(etat.iterations() * Taille);
}

void ChiffrementDirect(benchmark::State& etat)
{
    const DemandeExecution demande = DemandeChiffrement();
    for (auto _ : etat)
        ExecuterChiffrement(demande);
    etat.SetBytesProcessed(etat.iterations() * Taille);
}

void ChiffrementFenetre(benchmark::State& etat)
{
    DepuisLaFenetre<UKRVChiffre::TForm1>(etat, DemandeChiffrement());
}

void DechiffrementDirect(benchmark::State& etat)
{
    const DemandeExecution demande = DemandeDechiffrement();
    for (auto _ : etat)
        ExecuterDechiffrement(demande);
    etat.SetBytesProcessed(etat.iterations() * Taille);
}

void DechiffrementFenetre(benchmark::State& etat)
{
    DepuisLaFenetre<UKRVDechiffre::TForm1>(etat, DemandeDechiffrement());
}

// Wall time: the window's run works on another thread.
BENCHMARK(ChiffrementDirect)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(3);
BENCHMARK(ChiffrementFenetre)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(3);
BENCHMARK(DechiffrementDirect)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(3);
BENCHMARK(DechiffrementFenetre)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(3);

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
