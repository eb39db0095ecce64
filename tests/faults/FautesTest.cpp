// Faults on purpose, through the run procedure that the windows call and
// through the command line: names that point at folders, at a missing folder,
// at a full device, at the input itself or at a grid set of the run, grid
// sets that are folders, empty files or pipes. Each must end with its clear
// French error and leave every file as it was: nothing changed, nothing new,
// no temporary left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "faults/Instantane.hpp"
#include "faults/Voies.hpp"
#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Programme.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::DossierTemporaire;
using test::EcrireFichier;
using test::Instantane;
using test::LireFichier;
using test::Photographier;

using test::Demande;
using test::Sens;
using test::Voie;

// A folder with a plain file, a grid set and the plain file's cipher.
struct Banc {
    // Seeds the generator with 7 before drawing 100,000 bytes with Aleatoire(256), so every case
    // starts from the same plain file. It then saves a grid set named "jeu" and encrypts the plain
    // file once, so each case finds the plain file, its cipher and the grid files already in the
    // folder.
    Banc()
    {
        test::SemerGenerateur(7);
        std::vector<std::uint8_t> octets(100000);
        for (auto& o : octets)
            o = Aleatoire(256);
        EcrireFichier(Clair, octets);
        TKRVGrille jeu;
        jeu.Sauver(dossier.Chemin(), "jeu");
        ExecuterChiffrement(Demande(Clair, Chiffre, Grille));
    }

    // Members are initialised in declaration order, so the folder exists before D reads its path,
    // and Clair, Chiffre and Grille are set before the constructor body uses them. Names are
    // joined to D with no separator, for example D + "clair.txt", so D is expected to end with
    // one.
    DossierTemporaire dossier;
    const std::string D = dossier.Chemin();
    const std::string Clair = D + "clair.txt";
    const std::string Chiffre = D + "clair.KRV";
    const std::string Grille = D + "jeu.KGL";
};

// What the run says: the error's message, or "" on success.
std::string Lancer(Voie voie, Sens sens, const DemandeExecution& d, const std::string& dossier)
{
    // Runs the built program with the verb, the input, "-o" output and "-g" grid. Exit code 0 maps
    // to "", the same value the procedure path returns on success, so one expected message serves
    // both ways.
    if (voie == Voie::LigneCommande) {
        const auto r = test::ExecuterProgramme({NOXKRV_BINAIRE, sens == Sens::Chiffrer ? "chiffrer" : "dechiffrer",
                                                d.Entree, "-o", d.Sortie, "-g", d.Grille},
                                               dossier);
        if (r.code == 0)
            return "";
        // A failure must exit with code 1 and print exactly one line; dropping its newline makes
        // it compare equal to the exception's text from the procedure path.
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.erreur.ends_with("\n"));
        return r.erreur.substr(0, r.erreur.size() - 1); // its line, less the newline
    }
    // The procedure path: the error's message is what() of the Exception the run throws.
    try {
        sens == Sens::Chiffrer ? ExecuterChiffrement(d) : ExecuterDechiffrement(d);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

struct CasDeFaute {
    std::string Nom;
    Sens SensDuCas;
    // Makes what the case needs in the bench's folder and gives the request.
    std::function<DemandeExecution(const Banc&)> Preparer;
    // Called after the run with the same bench, because the expected text embeds that bench's own
    // temporary folder path.
    std::function<std::string(const Banc&)> Message;
    // False where the run procedure's own tests already cover the case.
    bool ParLaProcedure = true;
};

// Each case's expected message is a prefix, a path and a suffix, for example Creer + D + "lien" +
// MemeFichier.
const std::string Ouvrir = "Impossible d'ouvrir le fichier \"";
const std::string Creer = "Impossible de créer le fichier \"";
const std::string MemeFichier = "\". C'est le fichier à lire : il serait détruit avant d'être lu.";
const std::string GrilleEcrasee = "\". C'est un fichier du jeu de grilles : il serait écrasé.";

// A request on the bench's grid set.
DemandeExecution Depuis(const Banc& b, std::string entree, std::string sortie)
{
    // The grid is always the bench's own "jeu.KGL"; cases that need another set overwrite d.Grille
    // afterwards.
    return Demande(std::move(entree), std::move(sortie), b.Grille);
}

// Builds the same thirteen cases for each direction, 26 in all, each named after its direction so
// the test names stay distinct.
std::vector<CasDeFaute> Cas()
{
    std::vector<CasDeFaute> cas;
    for (Sens sens : {Sens::Chiffrer, Sens::Dechiffrer}) {
        const std::string s = sens == Sens::Chiffrer ? "Chiffrer" : "Dechiffrer";
        // The input that matches the direction: the plain file when encrypting, its cipher when
        // decrypting.
        const auto source = [sens](const Banc& b) { return sens == Sens::Chiffrer ? b.Clair : b.Chiffre; };
        cas.push_back({s + "EntreeDossier", sens,
                       [](const Banc& b) {
                           // The folder is named like a text file, so only its type can make the
                           // run refuse it.
                           fs::create_directory(b.D + "dossier.txt");
                           return Depuis(b, b.D + "dossier.txt", b.D + "sortie");
                       },
                       [](const Banc& b) { return Ouvrir + b.D + "dossier.txt\". C'est un dossier."; }});
        cas.push_back({s + "SortieDossier", sens,
                       [source](const Banc& b) {
                           fs::create_directory(b.D + "dossier");
                           return Depuis(b, source(b), b.D + "dossier");
                       },
                       [](const Banc& b) { return Creer + b.D + "dossier\". C'est un dossier."; }});
        // The folder "absent" is never created, so the output's parent folder does not exist.
        cas.push_back({s + "DossierDeSortieAbsent", sens,
                       [source](const Banc& b) { return Depuis(b, source(b), b.D + "absent/sortie"); },
                       [](const Banc& b) {
                           return Creer + b.D + "absent/sortie\". Le fichier ou le dossier est introuvable.";
                       }});
        // Every write to /dev/full fails with no space left. It sits outside the bench's folder,
        // so the snapshot is unaffected; this case is run by the procedure only when decrypting.
        cas.push_back({s + "DisquePlein", sens, [source](const Banc& b) { return Depuis(b, source(b), "/dev/full"); },
                       [](const Banc&) {
                           return std::string(
                               "Impossible d'écrire dans le fichier \"/dev/full\". "
                               "Il n'y a plus de place sur le disque.");
                       },
                       sens != Sens::Chiffrer});
        cas.push_back({s + "SortieLienDurVersLEntree", sens,
                       [source](const Banc& b) {
                           // A hard link is a different name for the same file, so writing the
                           // output would truncate the input before it is read.
                           fs::create_hard_link(source(b), b.D + "lien-dur");
                           return Depuis(b, source(b), b.D + "lien-dur");
                       },
                       [](const Banc& b) { return Creer + b.D + "lien-dur" + MemeFichier; }});
        cas.push_back({s + "SortieLienSymboliqueVersLEntree", sens,
                       [source](const Banc& b) {
                           // The same through a symbolic link; by the procedure it is run only
                           // when decrypting.
                           fs::create_symlink(source(b), b.D + "lien");
                           return Depuis(b, source(b), b.D + "lien");
                       },
                       [](const Banc& b) { return Creer + b.D + "lien" + MemeFichier; }, sens != Sens::Chiffrer});
        cas.push_back({s + "GrilleQuiEstUnDossier", sens,
                       [source](const Banc& b) {
                           // The grid path itself ends in ".KGL" but names a folder.
                           fs::create_directory(b.D + "grilles.KGL");
                           DemandeExecution d = Depuis(b, source(b), b.D + "sortie");
                           d.Grille = b.D + "grilles.KGL";
                           return d;
                       },
                       [](const Banc& b) { return Ouvrir + b.D + "grilles.KGL\". C'est un dossier."; }});
        cas.push_back({s + "GrilleNommantUnDossier", sens,
                       [source](const Banc& b) {
                           fs::create_directory(b.D + "grilles");
                           DemandeExecution d = Depuis(b, source(b), b.D + "sortie");
                           // The grid name ends in a slash; the expected message shows the run
                           // appending ".KGL" to it, giving "grilles/.KGL", which does not exist.
                           d.Grille = b.D + "grilles/";
                           return d;
                       },
                       [](const Banc& b) {
                           return Ouvrir + b.D + "grilles/.KGL\". Le fichier ou le dossier est introuvable.";
                       }});
        cas.push_back({s + "JeuDeGrillesVide", sens,
                       [source](const Banc& b) {
                           for (const char* ext : {".KGL", ".KEC", ".KPR"})
                               EcrireFichier(b.D + "vide" + ext, {});
                           DemandeExecution d = Depuis(b, source(b), b.D + "sortie");
                           d.Grille = b.D + "vide.KGL";
                           return d;
                       },
                       [](const Banc& b) {
                           // All three tables exist but are empty; the message reports the first,
                           // the .KGL, at 0 bytes against the 256 it needs.
                           return "Le jeu de grilles est incomplet : le fichier \"" + b.D
                                  + "vide.KGL\" a 0 octet au lieu de 256.";
                       }});
        cas.push_back({s + "JeuDeGrillesAvecUnTube", sens,
                       [source](const Banc& b) {
                           fs::copy_file(b.D + "jeu.KGL", b.D + "tube.KGL");
                           fs::copy_file(b.D + "jeu.KPR", b.D + "tube.KPR");
                           ::mkfifo((b.D + "tube.KEC").c_str(), 0600); // no one writes it
                           DemandeExecution d = Depuis(b, source(b), b.D + "sortie");
                           d.Grille = b.D + "tube.KGL";
                           return d;
                       },
                       [](const Banc& b) {
                           return "Le fichier \"" + b.D
                               + "tube.KEC\" n'est pas un fichier ordinaire : il ne peut pas faire partie d'un "
                                 "jeu de grilles.";
                       }});
        cas.push_back({s + "SortieSurLeJeuDeDepartParUnLien", sens,
                       [source](const Banc& b) {
                           // The link is relative, so "cle" resolves inside the bench's folder to
                           // the grid file the run reads.
                           fs::create_symlink("jeu.KPR", b.D + "cle");
                           return Depuis(b, source(b), b.D + "cle");
                       },
                       [](const Banc& b) { return Creer + b.D + "cle" + GrilleEcrasee; }});
        // Refused before the run, not at the final rename after it.
        cas.push_back({s + "NomDeSortieTropLong", sens,
                       [source](const Banc& b) { return Depuis(b, source(b), b.D + std::string(300, 'n')); },
                       [](const Banc& b) {
                           // 300 characters exceed the 255-byte limit on one name component found
                           // on common Linux filesystems, so creating the file fails with a name
                           // that is too long.
                           return Creer + b.D + std::string(300, 'n') + "\". Le nom du fichier est trop long.";
                       }});
        // The output takes the name of the .KEC table in the final set that this direction's run
        // writes itself.
        const std::string fin = sens == Sens::Chiffrer ? "FIN-CHIFFRE.KEC" : "FIN-DECHIFFRE.KEC";
        cas.push_back({s + "SortieSurLeJeuFinal", sens,
                       [source, fin](const Banc& b) { return Depuis(b, source(b), b.D + fin); },
                       [fin](const Banc& b) { return Creer + b.D + fin + GrilleEcrasee; }});
    }
    return cas;
}

// Shown by ctest beside each case's name.
void PrintTo(const CasDeFaute& cas, std::ostream* flux)
{
    *flux << cas.Nom;
}

// Each parameter pairs a case with the way it is run: through the procedure or through the command
// line.
class FautesTest : public ::testing::TestWithParam<std::tuple<CasDeFaute, Voie>> {};

TEST_P(FautesTest, EndsWithItsErrorAndLeavesEveryFileAsItWas)
{
    // Each instance builds a fresh bench, so cases never see one another's files.
    const auto& [cas, voie] = GetParam();
    Banc banc;
    const DemandeExecution demande = cas.Preparer(banc);
    // The snapshot is taken after Preparer, so the links, folders and pipes the case made count as
    // the state to keep.
    const Instantane avant = Photographier(banc.D);

    EXPECT_EQ(Lancer(voie, cas.SensDuCas, demande, banc.D), cas.Message(banc));
    // Compares sizes, hashes, link targets, owners and permission bits; any new, changed or
    // temporary file fails the test.
    EXPECT_EQ(Photographier(banc.D), avant);
}

// Cases with ParLaProcedure false run only through the command line: 24 procedure instances plus
// 26 command-line instances, 50 in all.
std::vector<std::tuple<CasDeFaute, Voie>> CasEtVoies()
{
    std::vector<std::tuple<CasDeFaute, Voie>> tous;
    for (const CasDeFaute& cas : Cas()) {
        if (cas.ParLaProcedure)
            tous.emplace_back(cas, Voie::Procedure);
        tous.emplace_back(cas, Voie::LigneCommande);
    }
    return tous;
}

// Test names join the case name and its way, for example "ChiffrerDisquePlein_LigneCommande".
INSTANTIATE_TEST_SUITE_P(Fautes, FautesTest, ::testing::ValuesIn(CasEtVoies()), [](const auto& parametres) {
    return std::get<0>(parametres.param).Nom
           + (std::get<1>(parametres.param) == Voie::Procedure ? "_Procedure" : "_LigneCommande");
});

// Grid-set files longer than their tables: the bytes past a table's size are
// ignored, so a set padded to 10,000 bytes works as the set itself.
class JeuLongTest : public ::testing::TestWithParam<Voie> {};

// Pads each table of the bench's set to 10,000 bytes with 0xA5 under the name "long", then
// encrypts and decrypts with that set. The decrypted file must equal the plain file.
TEST_P(JeuLongTest, FilesOfTenThousandBytesWorkAsTheSetTheyBeginWith)
{
    Banc banc;
    for (const char* ext : {".KGL", ".KEC", ".KPR"}) {
        auto octets = LireFichier(banc.D + "jeu" + ext);
        octets.resize(10000, 0xA5);
        EcrireFichier(banc.D + "long" + ext, octets);
    }
    const std::string grille = banc.D + "long.KGL";
    const DemandeExecution chiffrer = Demande(banc.Clair, banc.D + "long.KRV", grille);
    const DemandeExecution dechiffrer = Demande(banc.D + "long.KRV", banc.D + "rendu.txt", grille);
    ASSERT_EQ(Lancer(GetParam(), Sens::Chiffrer, chiffrer, banc.D), "");
    ASSERT_EQ(Lancer(GetParam(), Sens::Dechiffrer, dechiffrer, banc.D), "");
    EXPECT_EQ(LireFichier(banc.D + "rendu.txt"), LireFichier(banc.Clair));
    // The final sets written by the encryption run and the decryption run must match, table by
    // table.
    for (const char* ext : {".KGL", ".KEC", ".KPR"})
        EXPECT_EQ(LireFichier(banc.D + "FIN-DECHIFFRE" + ext), LireFichier(banc.D + "FIN-CHIFFRE" + ext)) << ext;
}

// Runs the padded-set test once through the procedure and once through the command line.
INSTANTIATE_TEST_SUITE_P(Fautes, JeuLongTest, ::testing::Values(Voie::Procedure, Voie::LigneCommande),
                         [](const auto& parametres) {
                             return parametres.param == Voie::Procedure ? "Procedure" : "LigneCommande";
                         });

} // namespace
} // namespace noxkrv
