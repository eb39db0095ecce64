// A colleague who may write a team folder turns the files the user reads
// there into pipes that no one writes, at any moment: between a look at a
// name and its opening above all. Whatever the program meets, it must not
// wait for a writer that never comes: the search for a cipher file's set
// and a decryption with -g leave a set that is a pipe aside or refuse it
// with its message, and a cipher file that is a pipe is refused. Each
// program is ended after a bounded time, so that one that waits fails the
// test instead of holding it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "faults/Voies.hpp"
#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"
#include "run/DemandeExecution.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "run/TrouverJeu.hpp"
#include "support/Enfant.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Programme.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::Demande;

const std::string PasOrdinaireJeu =
    "\" n'est pas un fichier ordinaire : il ne peut pas faire partie d'un jeu de grilles.";
const std::string Phase = "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";

// The bound on each program: far more than a search or a run of a few
// kilobytes takes on a loaded machine, far less than CI's patience.
constexpr unsigned Borne = 20;

// Decoys: sets that decrypt nothing of the user's.
constexpr int Leurres = 12;

std::string Numero(int n)
{
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02d", n);
    return texte;
}

// travail/ is the user's: one.txt encrypted to one.KRV with its DEBUT set.
// equipe/ is the colleague's team folder (group shared by both, 2775): the
// user's copy of one.KRV and of DEBUT, the colleague's decoy sets
// leurre-NN (the FIN-CHIFFRE set, which opens nothing), and beside each
// decoy's .KPR a pipe tube-NN that the colleague swaps in for it.
struct Equipe {
    Equipe()
    {
        test::SemerGenerateur(29);
        fs::create_directory(T);
        fs::create_directory(E);
        std::vector<std::uint8_t> octets(6000);
        for (auto& o : octets)
            o = Aleatoire(256);
        test::EcrireFichier(T + "one.txt", octets);
        ExecuterChiffrement(Demande(T + "one.txt", T + "one.KRV"));
        fs::copy_file(T + "one.KRV", E + "mien.KRV");
        for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
            fs::copy_file(T + "DEBUT" + ext, E + "DEBUT" + ext);
            for (int n = 0; n < Leurres; ++n)
                fs::copy_file(T + "FIN-CHIFFRE" + ext, E + "leurre-" + Numero(n) + ext);
        }
        for (int n = 0; n < Leurres; ++n)
            ::mkfifo((E + "tube-" + Numero(n)).c_str(), 0666);
        for (const auto& e : fs::directory_iterator(T))
            test::Donner(e.path(), test::Utilisateur, test::GroupeUtilisateur, 0644);
        test::Donner(T, test::Utilisateur, test::GroupeUtilisateur, 0755);
        for (const auto& e : fs::directory_iterator(E)) {
            const std::string nom = e.path().filename().string();
            if (nom.starts_with("mien") || nom.starts_with("DEBUT"))
                test::Donner(e.path(), test::Utilisateur, test::Equipe, 0640);
            else
                test::Donner(e.path(), test::Collegue, test::GroupeCollegue, 0644);
        }
        test::Donner(E, test::Collegue, test::Equipe, 02775);
    }

    ~Equipe() { Arreter(); }

    // The colleague, as a process of their own, swaps each decoy's .KPR
    // with its pipe, again and again, until stopped (or after two minutes).
    void Echanger()
    {
        colleague_ = ::fork();
        ASSERT_GE(colleague_, 0);
        if (colleague_ != 0)
            return;
        ::alarm(120);
        const gid_t groupes[] = {test::Equipe};
        if (::setgroups(1, groupes) != 0
            || ::setresgid(test::GroupeCollegue, test::GroupeCollegue, test::GroupeCollegue) != 0
            || ::setresuid(test::Collegue, test::Collegue, test::Collegue) != 0)
            test::FinirEnfant(3);
        for (;;)
            for (int n = 0; n < Leurres; ++n)
                if (::renameat2(AT_FDCWD, (E + "leurre-" + Numero(n) + ".KPR").c_str(), AT_FDCWD,
                                (E + "tube-" + Numero(n)).c_str(), RENAME_EXCHANGE)
                    != 0)
                    test::FinirEnfant(4);
    }

    // Whether the colleague was still swapping when stopped.
    bool Arreter()
    {
        if (colleague_ <= 0)
            return false;
        int etat = 0;
        const bool vivant = ::waitpid(colleague_, &etat, WNOHANG) == 0;
        ::kill(colleague_, SIGKILL);
        ::waitpid(colleague_, &etat, 0);
        colleague_ = -1;
        return vivant;
    }

    test::Bac bac;
    const std::string T = bac / "travail/", E = bac / "equipe/";
    const std::string noxkrv = bac.Copie(NOXKRV_BINAIRE);
    pid_t colleague_ = -1;
};

bool LeurreEcarte(const std::string& ligne, const std::string& dossier)
{
    // "Écarté : <folder>leurre-NN.KGL : Le fichier "<folder>leurre-NN.KPR" n'est pas ..."
    const std::string debut = "Écarté : " + dossier + "leurre-";
    return ligne.starts_with(debut) && ligne.ends_with(PasOrdinaireJeu);
}

class TubeEchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::PeutChangerDeProprietaire())
            GTEST_SKIP() << "only root can make a second user's files";
    }
};

// The search tries every set of the folder; a decoy met as a pipe is left
// out with its reason, and the answer is still the user's DEBUT.
TEST_F(TubeEchangeTest, TheSearchLeavesASetThatTurnsIntoAPipeAsideAndAnswers)
{
    Equipe scene;
    scene.Echanger();
    for (int essai = 0; essai < 25; ++essai) {
        const auto r = test::ExecuterProgramme(
            scene.bac.Commande({scene.noxkrv, "trouver", scene.E + "mien.KRV"}, Borne), scene.T);
        ASSERT_EQ(r.code, 0) << "try " << essai << ": " << r.erreur;
        EXPECT_EQ(r.sortie, scene.E + "DEBUT.KGL\n");
        std::istringstream lignes(r.erreur);
        for (std::string ligne; std::getline(lignes, ligne);)
            EXPECT_TRUE(LeurreEcarte(ligne, scene.E)) << ligne;
    }
    // Through the procedure, many searches in one process.
    const std::string message = test::CommeUtilisateur(
        [&] {
            for (int essai = 0; essai < 150; ++essai) {
                const JeuxDuChiffre jeux = TrouverJeux(scene.E + "mien.KRV");
                if (jeux.Ouvrent != std::vector<std::string> {scene.E + "DEBUT.KGL"})
                    return "try " + std::to_string(essai) + ": wrong answer";
                for (const EssaiJeu& ecarte : jeux.Ecartes)
                    if (!LeurreEcarte("Écarté : " + ecarte.Grille + " : " + ecarte.Erreur, scene.E))
                        return ecarte.Grille + " : " + ecarte.Erreur;
            }
            return std::string();
        },
        Borne * 3);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(scene.Arreter()) << "the colleague stopped swapping";
}

// Decrypting with a decoy named by -g: its wrong set fails on the stream, or
// its .KPR met as a pipe is refused; the run never waits on it.
TEST_F(TubeEchangeTest, ARunWhoseSetTurnsIntoAPipeRefusesIt)
{
    Equipe scene;
    scene.Echanger();
    const auto attendu = [&](const std::string& message, int n) {
        return message == Phase
               || message == "Le fichier \"" + scene.E + "leurre-" + Numero(n) + ".KPR" + PasOrdinaireJeu;
    };
    for (int essai = 0; essai < 2 * Leurres; ++essai) {
        const int n = essai % Leurres;
        const auto r = test::ExecuterProgramme(scene.bac.Commande({scene.noxkrv, "dechiffrer", "one.KRV", "-o", "-",
                                                                   "-g", scene.E + "leurre-" + Numero(n) + ".KGL"},
                                                                  Borne),
                                               scene.T);
        ASSERT_EQ(r.code, 1) << "try " << essai << ": " << r.erreur;
        EXPECT_TRUE(attendu(r.erreur.substr(0, r.erreur.size() - 1), n)) << r.erreur;
    }
    const std::string message = test::CommeUtilisateur(
        [&] {
            for (int essai = 0; essai < 250 * Leurres; ++essai) {
                const int n = essai % Leurres;
                TKRVGrille grille;
                try {
                    ChargerJeuDeGrilles(grille, scene.E + "leurre-" + Numero(n) + ".KGL");
                } catch (const Exception& e) {
                    if (!attendu(e.what(), n))
                        return std::string(e.what());
                }
            }
            return std::string();
        },
        Borne * 3);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(scene.Arreter()) << "the colleague stopped swapping";
}

// The colleague's pipe at the name of the cipher file to decrypt (or to
// search a set for) is refused at once, through both ways.
TEST_F(TubeEchangeTest, ACipherFileThatIsAPipeIsRefusedAtOnce)
{
    Equipe scene;
    ::mkfifo((scene.E + "tube.KRV").c_str(), 0666);
    test::Donner(scene.E + "tube.KRV", test::Collegue, test::GroupeCollegue, 0666);
    const std::string refus = "Le fichier \"" + scene.E
                              + "tube.KRV\" n'est pas un fichier ordinaire : seul un fichier ordinaire, ou l'entrée "
                                "standard (« - »), peut être déchiffré.";
    const auto r = test::ExecuterProgramme(scene.bac.Commande({scene.noxkrv, "dechiffrer", scene.E + "tube.KRV", "-o",
                                                               "x.TXT", "-g", "DEBUT.KGL"},
                                                              Borne),
                                           scene.T);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, refus + "\n");
    const std::string message = test::CommeUtilisateur(
        [&] {
            try {
                ExecuterDechiffrement(Demande(scene.E + "tube.KRV", scene.T + "x.TXT", scene.T + "DEBUT.KGL"));
            } catch (const Exception& e) {
                return std::string(e.what());
            }
            return std::string();
        },
        Borne);
    EXPECT_EQ(message, refus);
    EXPECT_FALSE(test::Existe(scene.T + "x.TXT"));
    const auto t = test::ExecuterProgramme(scene.bac.Commande({scene.noxkrv, "trouver", scene.E + "tube.KRV"}, Borne),
                                           scene.T);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(t.erreur, "Le fichier \"" + scene.E
                            + "tube.KRV\" n'est pas un fichier ordinaire : on ne peut pas y chercher son jeu de "
                              "grilles.\n");
}

} // namespace
} // namespace noxkrv
