// The key folder (-k of the command line): where a run writes its grid sets
// instead of beside its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::EcrireFichier;
using test::Existe;
using test::LireFichier;
using test::MessageDe;
using Octets = std::vector<std::uint8_t>;

// The three files of one grid set; Jeux pairs each base name with each of them.
const char* const Extensions[] = {".KGL", ".KEC", ".KPR"};

// Names of a folder's direct entries, sorted so that comparisons with Jeux do not depend on
// directory order; directory_iterator throws if the folder does not exist.
std::vector<std::string> Contenu(const std::string& dossier)
{
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier))
        noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

// Expected listing for whole grid sets: Jeux({"DEBUT"}) gives DEBUT.KEC, DEBUT.KGL, DEBUT.KPR once
// sorted.
std::vector<std::string> Jeux(std::initializer_list<const char*> bases)
{
    std::vector<std::string> noms;
    for (const char* base : bases)
        for (const char* ext : Extensions)
            noms.push_back(std::string(base) + ext);
    std::sort(noms.begin(), noms.end());
    return noms;
}

// Permission bits of a path, special bits included through the 07777 mask; stat follows links, and
// a failed stat records a test failure and returns 0 from the zeroed struct.
mode_t Droits(const std::string& nom)
{
    struct stat etat {};
    EXPECT_EQ(::stat(nom.c_str(), &etat), 0) << nom;
    return etat.st_mode & 07777;
}

class DossierClesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 3000 bytes cycling through 0..252, so a round trip can be compared byte for byte.
        for (int i = 0; i < 3000; ++i)
            clair.push_back(static_cast<std::uint8_t>(i % 253));
        EcrireFichier(d / "rapport.pdf", clair);
    }

    // No grid is chosen, so the run writes a DEBUT set as well as FIN-CHIFFRE, as the tests below
    // expect.
    DemandeExecution Chiffrement(const std::string& cles) { return Demande("rapport.pdf", "rapport.KRV", "", cles); }

    DemandeExecution Dechiffrement(const std::string& grille, const std::string& cles)
    {
        return Demande("rapport.KRV", "retour.pdf", grille, cles);
    }

    // A request on two files of the test's folder.
    DemandeExecution Demande(const std::string& entree, const std::string& sortie, const std::string& grille,
                             const std::string& cles)
    {
        // Entree and Sortie are joined to the test folder; the grid and key folder are passed as
        // given, so callers pass full paths for them.
        DemandeExecution demande;
        demande.Entree = d / entree;
        demande.Sortie = d / sortie;
        demande.Grille = grille;
        demande.DossierCles = cles;
        return demande;
    }

    test::DossierTemporaire d;
    Octets clair;
};

TEST_F(DossierClesTest, BothRunsWriteTheirSetsInTheirKeyFolderCreatedOwnerOnly)
{
    // Neither cles nor cles/rapport exists yet, so the run must create both levels.
    ExecuterChiffrement(Chiffrement(d / "cles/rapport"));
    EXPECT_EQ(Contenu(d / "cles/rapport"), Jeux({"DEBUT", "FIN-CHIFFRE"}));
    EXPECT_EQ(Droits(d / "cles"), 0700u) << "a missing parent is created too";
    EXPECT_EQ(Droits(d / "cles/rapport"), 0700u);

    // The trailing slash must still name the folder retour, which Contenu then lists.
    ExecuterDechiffrement(Dechiffrement(d / "cles/rapport/DEBUT.KGL", d / "retour/"));
    EXPECT_EQ(LireFichier(d / "retour.pdf"), clair);
    EXPECT_EQ(Contenu(d / "retour"), Jeux({"FIN-DECHIFFRE"}));
    EXPECT_EQ(Droits(d / "retour"), 0700u);
    // The decryption's final set must equal the encryption's byte for byte.
    for (const char* ext : Extensions)
        EXPECT_EQ(LireFichier(d / "retour/FIN-DECHIFFRE" + ext), LireFichier(d / "cles/rapport/FIN-CHIFFRE" + ext));

    // Only the key folders, the cipher file and the two plain files may sit in the test folder.
    EXPECT_EQ(Contenu(d.Chemin()),
              (std::vector<std::string> {"cles", "rapport.KRV", "rapport.pdf", "retour", "retour.pdf"}))
        << "no set beside the input";
}

TEST_F(DossierClesTest, EachFileKeepsItsStartSetInItsOwnFolder)
{
    // Without key folders the second run would replace the first one's DEBUT.
    EcrireFichier(d / "autre.pdf", {'a', 'b'});
    ExecuterChiffrement(Chiffrement(d / "cles-rapport"));
    ExecuterChiffrement(Demande("autre.pdf", "autre.KRV", "", d / "cles-autre"));

    // The decryption's key folder is cles-rapport itself, so FIN-DECHIFFRE lands beside that
    // folder's DEBUT and FIN-CHIFFRE.
    ExecuterDechiffrement(Dechiffrement(d / "cles-rapport/DEBUT.KGL", d / "cles-rapport"));
    EXPECT_EQ(LireFichier(d / "retour.pdf"), clair);
}

TEST_F(DossierClesTest, AnExistingFolderIsUsedAsItIs)
{
    fs::create_directory(d / "partage");
    // Mode 0750 lets the check below tell that the run neither recreated the folder nor reset it
    // to 0700.
    fs::permissions(d / "partage", fs::perms(0750));
    // A grid set chosen with -g stays where it is; only the final set moves.
    ExecuterChiffrement(Chiffrement(d / "depart"));
    DemandeExecution demande = Chiffrement(d / "partage");
    // Started from an existing set's FIN-CHIFFRE.KGL, the run writes no DEBUT, so only FIN-CHIFFRE
    // appears in partage.
    demande.Grille = d / "depart/FIN-CHIFFRE.KGL";
    ExecuterChiffrement(demande);
    EXPECT_EQ(Contenu(d / "partage"), Jeux({"FIN-CHIFFRE"}));
    EXPECT_EQ(Droits(d / "partage"), 0750u);
}

// One refused key-folder name: Preparer builds the obstacle in the test folder, Cles is relative
// to it, and Raison is the expected end of the message.
struct CasRefuse {
    const char* Nom;
    std::function<void(const test::DossierTemporaire&)> Preparer;
    const char* Cles;
    const char* Raison;
};

// Each case runs twice through the bool: true encrypts, false decrypts.
class DossierClesRefuseTest : public DossierClesTest,
                              public ::testing::WithParamInterface<std::tuple<CasRefuse, bool>> {};

TEST_P(DossierClesRefuseTest, ANameThatIsNoFolderEndsTheRunBeforeAnythingIsWritten)
{
    const auto& [cas, chiffrer] = GetParam();
    // Runs before the obstacle exists; its rapport.KRV is then removed so an encryption has
    // nothing to overwrite, while a decryption gets four arbitrary bytes to read.
    ExecuterChiffrement(Chiffrement(d / "depart")); // the set a decryption starts from
    fs::remove(d / "rapport.KRV");
    if (!chiffrer)
        EcrireFichier(d / "rapport.KRV", {1, 2, 3, 4});
    cas.Preparer(d);
    // Taken after the obstacle is built, so the final comparison sees only what the refused run
    // would add.
    const auto avant = Contenu(d.Chemin());

    const std::string message = MessageDe([&] {
        chiffrer ? ExecuterChiffrement(Chiffrement(d / cas.Cles))
                 : ExecuterDechiffrement(Dechiffrement(d / "depart/DEBUT.KGL", d / cas.Cles));
    });
    // The message quotes the key folder path exactly as joined, then the case's reason after a
    // full stop and a space.
    EXPECT_EQ(message, "Impossible d'utiliser le dossier des clés \"" + (d / cas.Cles) + "\". " + cas.Raison);
    EXPECT_EQ(Contenu(d.Chemin()), avant);
    // The start set from the first run is left untouched as well.
    EXPECT_EQ(Contenu(d / "depart"), Jeux({"DEBUT", "FIN-CHIFFRE"}));
}

// Reason expected when the key folder name itself is a regular file.
const char* const PasUnDossier = "Il existe et ce n'est pas un dossier.";

INSTANTIATE_TEST_SUITE_P(
    Cas, DossierClesRefuseTest,
    ::testing::Combine(
        ::testing::Values(
            CasRefuse {"UnFichier", [](const auto& d) { EcrireFichier(d / "cles", {'x'}); }, "cles", PasUnDossier},
            CasRefuse {"UnLienVersUnFichier",
                       [](const auto& d) {
                           EcrireFichier(d / "cible", {'x'});
                           // The relative target resolves against the link's own folder, so cles
                           // points at d/cible.
                           fs::create_symlink("cible", d / "cles");
                       },
                       "cles", "C'est un lien symbolique vers quelque chose qui n'est pas un dossier."},
            CasRefuse {"UnLienSansCible", [](const auto& d) { fs::create_symlink("absent", d / "cles"); }, "cles",
                       "C'est un lien symbolique vers un dossier qui n'existe pas : il ne sera pas suivi."},
            CasRefuse {"UnParentQuiEstUnFichier", [](const auto& d) { EcrireFichier(d / "cles", {'x'}); },
                       "cles/rapport", "Un élément du chemin n'est pas un dossier."}),
        ::testing::Bool()),
    [](const auto& essai) {
        // Test names such as UnFichierChiffrer or UnLienSansCibleDechiffrer, built from the case
        // name and the bool.
        return std::string(std::get<0>(essai.param).Nom) + (std::get<1>(essai.param) ? "Chiffrer" : "Dechiffrer");
    });

TEST_F(DossierClesTest, TheDestinationMayNotBeAGridFileOfTheKeyFolder)
{
    // Creates cles holding DEBUT and FIN-CHIFFRE, whose files the destinations below try to reach.
    ExecuterChiffrement(Chiffrement(d / "cles"));
    // The relative target resolves from d, so lien.KRV leads to cles/FIN-CHIFFRE.KPR.
    fs::create_symlink("cles/FIN-CHIFFRE.KPR", d / "lien.KRV");
    const auto refus = [&](const std::string& sortie) {
        // The destination is named lexically normalised, so cles/../cles/FIN-CHIFFRE.KEC appears
        // as cles/FIN-CHIFFRE.KEC, while the link keeps its own name.
        return "Impossible de créer le fichier \"" + fs::path(sortie).lexically_normal().string()
               + "\". C'est un fichier du jeu de grilles : il serait écrasé.";
    };
    // Three ways to reach a set file: directly, through a .. detour, and through a symbolic link.
    for (const std::string& sortie : {d / "cles/DEBUT.KGL", d / "cles/../cles/FIN-CHIFFRE.KEC", d / "lien.KRV"}) {
        DemandeExecution demande = Chiffrement(d / "cles");
        demande.Sortie = sortie;
        EXPECT_EQ(MessageDe([&] { ExecuterChiffrement(demande); }), refus(sortie));
    }
    // A folder made by the run itself is checked as well, and removed when
    // the run fails, with the parents it made.
    DemandeExecution neuf = Dechiffrement(d / "cles/DEBUT.KGL", d / "neuf/fils");
    // FIN-DECHIFFRE.KGL is a file this decryption would itself write as its final set in
    // neuf/fils.
    neuf.Sortie = d / "neuf/fils/FIN-DECHIFFRE.KGL";
    EXPECT_EQ(MessageDe([&] { ExecuterDechiffrement(neuf); }), refus(neuf.Sortie));
    // Neither fils nor the parent neuf that the run created is left behind.
    EXPECT_FALSE(Existe(d / "neuf"));
}

} // namespace
} // namespace noxkrv
