// The command line end to end: the real binary, run in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <pty.h>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/DossierTemporaire.hpp"
#include "support/Programme.hpp"

namespace noxkrv {
namespace {

using test::EcrireFichier;
using test::Existe;
using test::FichiersSous;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

using Resultat = test::ResultatProgramme;

class CliTest : public ::testing::Test {
protected:
    // Runs noxkrv in the work folder. Standard input comes from `entree`
    // (a file of the work folder, or /dev/null); standard output goes to a
    // file unless `descripteurSortie` names another descriptor.
    Resultat Lancer(std::vector<std::string> arguments, const std::string& entree = "/dev/null",
                    int descripteurSortie = -1)
    {
        arguments.insert(arguments.begin(), NOXKRV_BINAIRE);
        return test::ExecuterProgramme(arguments, travail.Chemin(), entree, descripteurSortie);
    }

    void SetUp() override
    {
        for (int i = 0; i < 20000; ++i)
            clair.push_back(static_cast<std::uint8_t>(i * 7 % 256));
        EcrireFichier(travail / "photo.jpg", clair);
    }

    test::DossierTemporaire travail;
    Octets clair;
};

const std::regex Termine("Terminé en [0-9]+ms\n");
const std::string Phase =
    "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue\n";

TEST_F(CliTest, EncryptsAndDecryptsWithTheProposedNames)
{
    Resultat r = Lancer({"chiffrer", "photo.jpg"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(std::regex_match(r.erreur, Termine)) << r.erreur;
    EXPECT_EQ(r.sortie, "") << "standard output carries data only";
    for (const char* nom :
         {"photo.KRV", "DEBUT.KGL", "DEBUT.KEC", "DEBUT.KPR", "FIN-CHIFFRE.KGL", "FIN-CHIFFRE.KEC", "FIN-CHIFFRE.KPR"})
        EXPECT_TRUE(Existe(travail / nom)) << nom;

    r = Lancer({"dechiffrer", "photo.KRV", "--grille", "DEBUT.KGL", "-s"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_TRUE(std::regex_match(r.erreur, Termine)) << r.erreur;
    EXPECT_EQ(LireFichier(travail / "photo.TXT"), clair);
    EXPECT_EQ(LireFichier(travail / "FIN-DECHIFFRE.KGL"), LireFichier(travail / "FIN-CHIFFRE.KGL"));

    // The next pair of runs starts from the final set.
    r = Lancer({"chiffrer", "photo.jpg", "-o", "suite.KRV", "-g", "FIN-CHIFFRE.KGL"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    r = Lancer({"dechiffrer", "--sortie=suite.jpg", "suite.KRV", "-gFIN-DECHIFFRE.KGL"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_EQ(LireFichier(travail / "suite.jpg"), clair);
}

TEST_F(CliTest, FailuresPrintTheEnginesMessageAndExitOne)
{
    ASSERT_EQ(Lancer({"chiffrer", "photo.jpg"}).code, 0);
    ASSERT_EQ(Lancer({"chiffrer", "photo.jpg", "-o", "autre.KRV"}).code, 0); // DEBUT is now another set
    EcrireFichier(travail / "photo.TXT", {'a'});
    Resultat r = Lancer({"dechiffrer", "photo.KRV", "-g", "DEBUT.KGL"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, Phase);
    EXPECT_EQ(LireFichier(travail / "photo.TXT"), Octets {'a'});

    r = Lancer({"dechiffrer", "photo.KRV", "-g", "DEBUT.KGL", "--partiel"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(LireFichier(travail / "photo.TXT"), Octets {'a'}) << "-p keeps what was decoded";

    r = Lancer({"chiffrer", "photo.jpg", "-o", "photo.jpg"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible de créer le fichier \"" + (travail / "photo.jpg")
                            + "\". C'est le fichier à lire : il serait détruit avant d'être lu.\n");
    EXPECT_EQ(LireFichier(travail / "photo.jpg"), clair);

    r = Lancer({"chiffrer", "absent"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible d'ouvrir le fichier \"" + (travail / "absent")
                            + "\". Le fichier ou le dossier est introuvable.\n");
}

TEST_F(CliTest, StandardStreamsCarryTheDataAndTheSetsGoToTheCurrentDirectory)
{
    Resultat r = Lancer({"chiffrer", "-"}, travail / "photo.jpg");
    EXPECT_EQ(r.code, 0) << r.erreur;
    EcrireFichier(travail / "flux.KRV", Octets(r.sortie.begin(), r.sortie.end()));
    EXPECT_TRUE(Existe(travail / "DEBUT.KGL"));
    EXPECT_TRUE(Existe(travail / "FIN-CHIFFRE.KGL"));

    r = Lancer({"dechiffrer", "-", "-g", "DEBUT.KGL", "-o", "-"}, travail / "flux.KRV");
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_EQ(Octets(r.sortie.begin(), r.sortie.end()), clair);
}

TEST_F(CliTest, KeyFoldersKeepEachFilesStartSet)
{
    // Two files encrypted one after the other, as a script would: each keeps
    // its own DEBUT in its own folder.
    EcrireFichier(travail / "autre.txt", {'b'});
    Resultat r = Lancer({"chiffrer", "photo.jpg", "-k", "cles/photo"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    r = Lancer({"chiffrer", "autre.txt", "--cles=cles/autre"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
    EXPECT_TRUE(Existe(travail / "cles/photo/FIN-CHIFFRE.KPR"));
    EXPECT_EQ(std::filesystem::status(travail / "cles/photo").permissions(), std::filesystem::perms::owner_all);

    r = Lancer({"dechiffrer", "photo.KRV", "-g", "cles/photo/DEBUT.KGL", "--cles", "retour", "-o", "retour.jpg"});
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_EQ(LireFichier(travail / "retour.jpg"), clair);
    EXPECT_EQ(LireFichier(travail / "retour/FIN-DECHIFFRE.KGL"), LireFichier(travail / "cles/photo/FIN-CHIFFRE.KGL"));
    EXPECT_FALSE(Existe(travail / "FIN-DECHIFFRE.KGL"));

    // Read from a pipe, the sets go to the key folder, not the current one.
    r = Lancer({"chiffrer", "-", "-o", "flux.KRV", "-k", "cles/flux"}, travail / "photo.jpg");
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_TRUE(Existe(travail / "cles/flux/DEBUT.KGL"));
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
}

TEST_F(CliTest, AKeyFolderThatIsAFileOrHoldsTheDestinationIsRefused)
{
    Resultat r = Lancer({"chiffrer", "photo.jpg", "-k", "photo.jpg"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible d'utiliser le dossier des clés \"" + (travail / "photo.jpg")
                            + "\". Il existe et ce n'est pas un dossier.\n");
    EXPECT_FALSE(Existe(travail / "photo.KRV"));

    r = Lancer({"chiffrer", "photo.jpg", "-k", "cles", "-o", "cles/DEBUT.KGL"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible de créer le fichier \"" + (travail / "cles/DEBUT.KGL")
                            + "\". C'est un fichier du jeu de grilles : il serait écrasé.\n");
    EXPECT_FALSE(Existe(travail / "cles/DEBUT.KGL"));
}

TEST_F(CliTest, AKeyFolderThatCannotBeCreatedIsRefusedAsAnUnprivilegedUser)
{
    // A user who may not write into the parent: the run ends before it
    // writes anything, with the system's reason.
    namespace fs = std::filesystem;
    fs::permissions(travail.Chemin(), fs::perms(0755));
    fs::permissions(travail / "photo.jpg", fs::perms(0644));
    const Resultat r = test::ExecuterProgramme({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                                "--clear-groups", NOXKRV_BINAIRE, "chiffrer", "photo.jpg", "-k",
                                                "cles/photo"},
                                               travail.Chemin());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur,
              "Impossible d'utiliser le dossier des clés \"" + (travail / "cles/photo") + "\". Accès refusé.\n");
    EXPECT_FALSE(Existe(travail / "cles"));
    EXPECT_FALSE(Existe(travail / "photo.KRV"));
}

TEST_F(CliTest, ClosedOutputPipeIsAWriteError)
{
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    close(tube[0]);
    Resultat r = Lancer({"chiffrer", "photo.jpg", "-o", "-"}, "/dev/null", tube[1]);
    close(tube[1]);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible d'écrire dans le fichier \"/dev/stdout\". Le canal de sortie est fermé.\n");
}

// `noxkrv chiffrer photo.jpg -o - >&-`: standard output closed by the
// caller is said so; a run to a file does not mind, and no file it opens
// takes the closed stream's number.
TEST_F(CliTest, AClosedStandardOutputIsSaidSo)
{
    Resultat r = test::ExecuterProgramme({"/bin/sh", "-c", "exec \"$0\" chiffrer photo.jpg -o - >&-", NOXKRV_BINAIRE},
                                         travail.Chemin());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur, "Impossible d'écrire sur la sortie standard : elle est fermée.\n");
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
    r = test::ExecuterProgramme({"/bin/sh", "-c", "exec \"$0\" chiffrer photo.jpg >&-", NOXKRV_BINAIRE},
                                travail.Chemin());
    EXPECT_EQ(r.code, 0) << r.erreur;
    EXPECT_TRUE(Existe(travail / "photo.KRV"));
}

// Ctrl-C during a run: it stops, writes nothing, and says so.
TEST_F(CliTest, AnInterruptedRunSaysSoAndLeavesNothing)
{
    int tube[2];
    ASSERT_EQ(pipe2(tube, O_CLOEXEC), 0);
    const pid_t pid = test::LancerProgramme({NOXKRV_BINAIRE, "chiffrer", "-", "-o", "flux.KRV"}, travail.Chemin(),
                                            tube[0]);
    close(tube[0]);
    const Octets morceau(1 << 20, 'a');
    ASSERT_EQ(write(tube[1], morceau.data(), morceau.size()), static_cast<ssize_t>(morceau.size()));
    kill(pid, SIGINT);
    // The run sees it at its next step; the rest of the input is not read.
    const auto ancien = std::signal(SIGPIPE, SIG_IGN);
    (void)!write(tube[1], morceau.data(), morceau.size());
    close(tube[1]);
    std::signal(SIGPIPE, ancien);
    int etat = 0;
    ASSERT_EQ(waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 128 + SIGINT) << etat;
    EXPECT_FALSE(Existe(travail / "flux.KRV"));
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
}

// `noxkrv chiffrer photo.jpg -o - >> photo.jpg`: the shell made standard
// output the input itself, which the run would destroy as it reads it.
TEST_F(CliTest, StandardOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten)
{
    const int ajout = open((travail / "photo.jpg").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(ajout, 0);
    Resultat r = Lancer({"chiffrer", "photo.jpg", "-o", "-"}, "/dev/null", ajout);
    close(ajout);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.erreur,
              "Impossible de créer le fichier \"/dev/stdout\". C'est le fichier à lire : il serait détruit "
              "avant d'être lu.\n");
    EXPECT_EQ(LireFichier(travail / "photo.jpg"), clair);
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
}

TEST_F(CliTest, BinaryOutputToATerminalNeedsAnExplicitDash)
{
    int maitre = -1, esclave = -1;
    ASSERT_EQ(openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
    Resultat r = Lancer({"chiffrer", "-"}, travail / "photo.jpg", esclave);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.erreur.find("-o -"), std::string::npos) << r.erreur;
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL")) << "nothing runs";
    close(esclave);
    close(maitre);
}

// What a person at a terminal sees of a run that lasts: nothing during its
// first second, then one line redrawn in place, cleared before the outcome
// is printed. The input is a pipe fed in two parts a second apart, so that
// the engine reports progress once before that second and once after.
TEST_F(CliTest, ALongRunShowsItsProgressOnTheTerminalThenClearsIt)
{
    int maitre = -1, esclave = -1;
    ASSERT_EQ(openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
    // Close-on-exec, so that the program holds no copy of the pipe's write
    // end (its input would never end) nor of the terminal's master.
    fcntl(maitre, F_SETFD, FD_CLOEXEC);
    fcntl(esclave, F_SETFD, FD_CLOEXEC);
    int tube[2];
    ASSERT_EQ(pipe2(tube, O_CLOEXEC), 0);
    const pid_t pid = test::LancerProgramme({NOXKRV_BINAIRE, "chiffrer", "-", "-o", "long.KRV"}, travail.Chemin(),
                                            tube[0], esclave);
    close(tube[0]);
    const std::vector<std::uint8_t> partie(300 * 1024, 0x5A); // more than one read chunk
    auto envoyer = [&] {
        for (std::size_t ecrits = 0; ecrits < partie.size();) {
            const ssize_t n = write(tube[1], partie.data() + ecrits, partie.size() - ecrits);
            ASSERT_GT(n, 0);
            ecrits += static_cast<std::size_t>(n);
        }
    };
    envoyer();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    envoyer();
    close(tube[1]);
    int etat = 0;
    ASSERT_EQ(waitpid(pid, &etat, 0), pid);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);

    // What the program wrote may still be on its way through the terminal
    // after it has ended (under an emulator on a busy machine, its last
    // line was missing): with the terminal's other side closed, a read gives
    // every byte written to it, then fails (EIO) rather than waiting.
    close(esclave);
    std::string terminal;
    char tampon[4096];
    for (ssize_t n; (n = read(maitre, tampon, sizeof tampon)) > 0;)
        terminal.append(tampon, static_cast<std::size_t>(n));
    close(maitre);
    // The size of a pipe is unknown: no percentage, the megabytes read.
    EXPECT_TRUE(std::regex_search(
        terminal, std::regex("^\\rChiffrement : [0-9,]+ Mo .*\\x1b\\[K\\r\\x1b\\[KTerminé en [0-9]+ms\\r\\n$")))
        << terminal;
}

TEST_F(CliTest, TrouverPrintsTheSetsThatDecryptAndWritesNothing)
{
    // photo.KRV's start set kept as a backup, DEBUT another run's set, a
    // broken set beside them, a folder of wrong sets, and a copy of
    // photo.KRV damaged after its start.
    ASSERT_EQ(Lancer({"chiffrer", "photo.jpg"}).code, 0);
    for (const char* extension : {".KGL", ".KEC", ".KPR"})
        std::filesystem::rename(travail / (std::string("DEBUT") + extension),
                                travail / (std::string("DEBUT.~1~") + extension));
    std::filesystem::create_directory(travail / "autre");
    EcrireFichier(travail / "autre/notes.txt", {'n'});
    ASSERT_EQ(Lancer({"chiffrer", "autre/notes.txt"}).code, 0);
    for (const char* extension : {".KGL", ".KEC", ".KPR"})
        std::filesystem::copy_file(travail / (std::string("autre/DEBUT") + extension),
                                   travail / (std::string("DEBUT") + extension));
    std::filesystem::copy_file(travail / "DEBUT.KGL", travail / "casse.KGL");
    EcrireFichier(travail / "casse.KEC", Octets(256));
    EcrireFichier(travail / "casse.KPR", Octets(10));
    // Sixty-four bytes, not one: a single byte may be one that the block
    // holding it does not decode from, and the file would then still decrypt.
    Octets abime = LireFichier(travail / "photo.KRV");
    for (std::size_t i = 30000; i < 30064; ++i)
        abime[i] ^= 0x5A;
    EcrireFichier(travail / "abime.KRV", abime);
    std::filesystem::create_directory(travail / "vide");
    EcrireFichier(travail / "court.txt", {'a', 'b', 'c'});
    ASSERT_EQ(Lancer({"chiffrer", "court.txt", "-g", "DEBUT.~1~.KGL", "-k", "cles-court"}).code, 0);

    const std::string ecarte = "Écarté : casse.KGL : Le jeu de grilles est incomplet : le fichier \""
                               + (travail / "casse.KPR") + "\" a 10 octets au lieu de 1792.\n";
    struct Cas {
        std::vector<std::string> Arguments;
        int Code;
        std::string Sortie, Erreur; // Erreur: its whole text, or its start when it ends in ": "
    };
    const Cas cas[] = {
        {{"trouver", "photo.KRV"}, 0, "DEBUT.~1~.KGL\n", ecarte},
        {{"trouver", "photo.KRV", "-s"}, 0, "DEBUT.~1~.KGL\n", ecarte},
        {{"trouver", "photo.KRV", "autre", "."}, 0, "./DEBUT.~1~.KGL\n", "Écarté : ./casse.KGL : "},
        {{"trouver", "photo.KRV", "autre"},
         1,
         "",
         "Aucun des 2 jeux de grilles essayés ne déchiffre « photo.KRV ».\n"},
        {{"trouver", "photo.KRV", "vide"},
         1,
         "",
         "Aucun jeu de grilles (un fichier .KGL avec ses .KEC et .KPR) n'a pu être essayé.\n"},
        {{"trouver", "abime.KRV"},
         1,
         "",
         ecarte
             + "« abime.KRV » est abîmé ou coupé : aucun jeu de grilles ne le déchiffre en entier, mais"
               " DEBUT.~1~.KGL en déchiffre le début, puis : "},
        {{"trouver", "absent.KRV"},
         1,
         "",
         "Impossible d'ouvrir le fichier \"" + (travail / "absent.KRV")
             + "\". Le fichier ou le dossier est introuvable.\n"},
    };
    const auto avant = FichiersSous(travail.Chemin());
    for (const Cas& c : cas) {
        const Resultat r = Lancer(c.Arguments);
        EXPECT_EQ(r.code, c.Code) << c.Arguments.back();
        EXPECT_EQ(r.sortie, c.Sortie) << c.Arguments.back();
        const bool debut = c.Erreur.ends_with(": ");
        EXPECT_EQ(debut ? r.erreur.substr(0, c.Erreur.size()) : r.erreur, c.Erreur) << c.Arguments.back();
    }
    // A file too short for a sure answer: the right set, and a warning.
    const Resultat r = Lancer({"trouver", "court.KRV"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.sortie.find("DEBUT.~1~.KGL\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.erreur.find("la réponse n'est pas sûre"), std::string::npos) << r.erreur;
    EXPECT_EQ(FichiersSous(travail.Chemin()), avant) << "trouver writes nothing";
}

TEST_F(CliTest, UsageErrorsExitTwoWithAShortUsage)
{
    const std::vector<std::vector<std::string>> appels = {
        {},
        {"copier", "photo.jpg"},
        {"chiffrer"},
        {"chiffrer", "a", "b"},
        {"chiffrer", "photo.jpg", "-x"},
        {"chiffrer", "photo.jpg", "-o"},
        {"dechiffrer", "photo.KRV"},
        {"chiffrer", "photo.jpg", "-k"},
        {"chiffrer", "photo.jpg", "-k", ""},
        {"trouver"},
        {"trouver", "photo.KRV", "-o", "photo.TXT"},
        {"trouver", "photo.KRV", "-g", "DEBUT.KGL"},
        {"trouver", "-"},
    };
    for (const auto& appel : appels) {
        const Resultat r = Lancer(appel);
        EXPECT_EQ(r.code, 2) << (appel.empty() ? "" : appel[0]);
        EXPECT_EQ(r.erreur.rfind("noxkrv : ", 0), 0u) << r.erreur;
        EXPECT_NE(r.erreur.find("Usage : noxkrv chiffrer"), std::string::npos) << r.erreur;
        EXPECT_EQ(r.sortie, "");
    }
    EXPECT_FALSE(Existe(travail / "DEBUT.KGL"));
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput)
{
    // Alone, or after a command, whatever else the line holds.
    const std::vector<std::vector<std::string>> aides = {
        {"--help"}, {"-h"}, {"chiffrer", "--help"}, {"dechiffrer", "photo.KRV", "-h"}, {"trouver", "-h"}};
    for (const auto& aide : aides) {
        const Resultat r = Lancer(aide);
        EXPECT_EQ(r.code, 0) << aide.back();
        EXPECT_EQ(r.erreur, "");
        for (const char* partie :
             {"Usage :", "Options :", "--partiel", "--cles DOSSIER", "Codes de sortie :", "Exemple :"})
            EXPECT_NE(r.sortie.find(partie), std::string::npos) << partie;
    }
    for (const auto& version : std::vector<std::vector<std::string>> {{"--version"}, {"chiffrer", "--version"}}) {
        const Resultat r = Lancer(version);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.sortie, "noxkrv " NOXKRV_VERSION "\n");
    }
}

} // namespace
} // namespace noxkrv
