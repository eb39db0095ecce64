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
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

using test::EcrireFichier;
using test::Existe;
using test::FichiersSous;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

using Resultat = test::ResultatProgramme;

// A command and what it must end with. Erreur is the whole of standard
// error, or its start when it ends in ": " or "que ": the rest then names
// what varies from run to run.
struct CasCommande {
    std::vector<std::string> Arguments;
    int Code;
    std::string Sortie, Erreur;
};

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

    // Runs the case's command; its exit code and both streams must match.
    void Verifier(const CasCommande& c)
    {
        const Resultat r = Lancer(c.Arguments);
        std::string commande;
        for (const std::string& argument : c.Arguments)
            commande += argument + " ";
        EXPECT_EQ(r.code, c.Code) << commande;
        EXPECT_EQ(r.sortie, c.Sortie) << commande;
        const bool debut = c.Erreur.ends_with(": ") || c.Erreur.ends_with("que ");
        EXPECT_EQ(debut ? r.erreur.substr(0, c.Erreur.size()) : r.erreur, c.Erreur) << commande;
    }

    // The same as nobody, from a copy nobody can reach: a clean clone may
    // sit in a folder only root can enter, and under the emulator noxkrv is
    // a script that the shell, already nobody, must read.
    Resultat LancerCommeNobody(std::vector<std::string> arguments)
    {
        test::Bac programmes;
        arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                             programmes.Copie(NOXKRV_BINAIRE)});
        return test::ExecuterProgramme(arguments, travail.Chemin());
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
    const Resultat r = LancerCommeNobody({"chiffrer", "photo.jpg", "-k", "cles/photo"});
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
    // trouver and inventaire answer there: an answer no one reads is none.
    for (const char* commande : {"trouver photo.jpg", "inventaire ."}) {
        r = test::ExecuterProgramme({"/bin/sh", "-c", std::string("exec \"$0\" ") + commande + " >&-", NOXKRV_BINAIRE},
                                    travail.Chemin());
        EXPECT_EQ(r.code, 1) << commande;
        EXPECT_EQ(r.erreur, "Impossible d'écrire sur la sortie standard : elle est fermée.\n") << commande;
    }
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
    const CasCommande cas[] = {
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
    for (const CasCommande& c : cas)
        Verifier(c);
    // A file too short for a sure answer: the right set, and a warning.
    const Resultat r = Lancer({"trouver", "court.KRV"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.sortie.find("DEBUT.~1~.KGL\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.erreur.find("la réponse n'est pas sûre"), std::string::npos) << r.erreur;
    EXPECT_EQ(FichiersSous(travail.Chemin()), avant) << "trouver writes nothing";
}

// Plain bytes with no pattern. A run of one byte value steps the grid round
// a short cycle: its final set may be its start set again, which opens the
// cipher file too.
Octets Melange(std::size_t taille, std::uint32_t graine)
{
    Octets octets(taille);
    for (std::uint8_t& o : octets) {
        graine = graine * 1103515245u + 12345u;
        o = static_cast<std::uint8_t>(graine >> 16);
    }
    return octets;
}

// inventaire on a table of folders: backups, a set that does not load, a
// damaged file with the set that decodes its start, a short and an empty
// file with their warning, a folder with no sets, one with no cipher file,
// an empty one.
TEST_F(CliTest, InventairePairsEachCipherFileWithItsSetsAndWritesNothing)
{
    namespace fs = std::filesystem;
    auto copierJeu = [this](const std::string& de, const std::string& vers) {
        for (const char* extension : {".KGL", ".KEC", ".KPR"})
            fs::copy_file(travail / (de + extension), travail / (vers + extension));
    };
    // sauvegardes: photo, then notes, encrypted there; the second run keeps
    // DEBUT and FIN-CHIFFRE as DEBUT.~1~ and FIN-CHIFFRE.~1~.
    fs::create_directory(travail / "sauvegardes");
    fs::copy_file(travail / "photo.jpg", travail / "sauvegardes/photo.jpg");
    EcrireFichier(travail / "sauvegardes/notes.txt", Melange(3000, 1));
    ASSERT_EQ(Lancer({"chiffrer", "sauvegardes/photo.jpg"}).code, 0);
    ASSERT_EQ(Lancer({"chiffrer", "sauvegardes/notes.txt"}).code, 0);
    copierJeu("sauvegardes/DEBUT", "sauvegardes/casse");
    EcrireFichier(travail / "sauvegardes/casse.KPR", Octets(10));
    // abime: photo.KRV damaged after its start, its set, another set.
    fs::create_directory(travail / "abime");
    Octets abime = LireFichier(travail / "sauvegardes/photo.KRV");
    for (std::size_t i = 30000; i < 30064; ++i)
        abime[i] ^= 0x5A;
    EcrireFichier(travail / "abime/photo.KRV", abime);
    copierJeu("sauvegardes/DEBUT.~1~", "abime/DEBUT");
    copierJeu("sauvegardes/DEBUT", "abime/autre");
    // court: three plain bytes and an empty file, with the one set of the
    // folder (its final set kept elsewhere).
    fs::create_directory(travail / "court");
    EcrireFichier(travail / "court/court.txt", {'a', 'b', 'c'});
    ASSERT_EQ(Lancer({"chiffrer", "court/court.txt", "-k", "cles-court"}).code, 0);
    copierJeu("cles-court/DEBUT", "court/DEBUT");
    EcrireFichier(travail / "court/vide.KRV", {});
    // sansjeu, sanschiffre, vide.
    fs::create_directory(travail / "sansjeu");
    fs::copy_file(travail / "sauvegardes/photo.KRV", travail / "sansjeu/photo.KRV");
    fs::create_directory(travail / "sanschiffre");
    copierJeu("sauvegardes/DEBUT", "sanschiffre/DEBUT");
    fs::create_directory(travail / "vide");

    const std::string sauvegardes =
        "sauvegardes/notes.KRV\tsauvegardes/DEBUT.KGL\n"
        "sauvegardes/photo.KRV\tsauvegardes/DEBUT.~1~.KGL\n"
        "-\tsauvegardes/FIN-CHIFFRE.KGL\n"
        "-\tsauvegardes/FIN-CHIFFRE.~1~.KGL\n";
    const std::string ecarte = "Écarté : sauvegardes/casse.KGL : Le jeu de grilles est incomplet : le fichier \""
                               + (travail / "sauvegardes/casse.KPR") + "\" a 10 octets au lieu de 1792.\n";
    const CasCommande cas[] = {
        {{"inventaire", "sauvegardes"}, 0, sauvegardes, ecarte},
        {{"inventaire", "sauvegardes/", "-s"}, 0, sauvegardes, ecarte},
        {{"inventaire", "abime"},
         0,
         "abime/photo.KRV\t-\n-\tabime/autre.KGL\n",
         "« abime/photo.KRV » est abîmé ou coupé : aucun jeu de grilles ne le déchiffre en entier, mais"
         " abime/DEBUT.KGL en déchiffre le début, puis : "},
        {{"inventaire", "court"},
         0,
         "court/court.KRV\tcourt/DEBUT.KGL\ncourt/vide.KRV\tcourt/DEBUT.KGL\n",
         "court/court.KRV : Le fichier chiffré n'a que "},
        {{"inventaire", "sansjeu"}, 0, "sansjeu/photo.KRV\t-\n", ""},
        {{"inventaire", "sanschiffre"}, 0, "-\tsanschiffre/DEBUT.KGL\n", ""},
        {{"inventaire", "vide"}, 0, "", ""},
        {{"inventaire", travail / "sansjeu"}, 0, travail / "sansjeu/photo.KRV\t-\n", ""},
        {{"inventaire", "absent"},
         1,
         "",
         "Impossible d'ouvrir le fichier \"" + (travail / "absent/")
             + "\". Le fichier ou le dossier est introuvable.\n"},
    };
    const auto avant = FichiersSous(travail.Chemin());
    for (const CasCommande& c : cas)
        Verifier(c);
    // Both files of court warned of, each by its name.
    const Resultat r = Lancer({"inventaire", "court"});
    EXPECT_NE(r.erreur.find("\ncourt/vide.KRV : Le fichier chiffré est vide : n'importe quel jeu de grilles le "
                            "déchiffre ; la réponse n'est pas sûre.\n"),
              std::string::npos)
        << r.erreur;
    EXPECT_EQ(FichiersSous(travail.Chemin()), avant) << "inventaire writes nothing";
}

// A cipher file the user cannot read might be the file of any set: the
// others are answered, no set is given as opening none, and the exit code
// says the inventory is not whole.
TEST_F(CliTest, InventaireWithACipherFileThatCannotBeReadGivesNoSetAsUnusedAsAnUnprivilegedUser)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(Lancer({"chiffrer", "photo.jpg"}).code, 0);
    EcrireFichier(travail / "secret.txt", Melange(3000, 2));
    ASSERT_EQ(Lancer({"chiffrer", "secret.txt"}).code, 0);
    for (const auto& entree : fs::directory_iterator(travail.Chemin()))
        fs::permissions(entree.path(), fs::perms(0644));
    fs::permissions(travail.Chemin(), fs::perms(0755));
    fs::permissions(travail / "secret.KRV", fs::perms::none);
    const Resultat r = LancerCommeNobody({"inventaire", "."});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.sortie, "./photo.KRV\t./DEBUT.~1~.KGL\n");
    EXPECT_EQ(r.erreur, "Impossible d'ouvrir le fichier \"" + (travail / "secret.KRV")
                            + "\". Accès refusé.\nInventaire incomplet : un fichier chiffré n'a pas pu être essayé ; "
                              "les jeux de grilles qui n'ouvrent aucun fichier ne sont pas donnés, car l'un d'eux "
                              "peut être sa clé.\n");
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
        {"trouver", "photo.KRV", "--ecraser"},
        {"inventaire"},
        {"inventaire", ""},
        {"inventaire", "-"},
        {"inventaire", "a", "b"},
        {"inventaire", ".", "-k", "cles"},
        {"inventaire", ".", "--ecraser"},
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
        {"--help"},          {"-h"}, {"chiffrer", "--help"}, {"dechiffrer", "photo.KRV", "-h"}, {"trouver", "-h"},
        {"inventaire", "-h"}};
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
