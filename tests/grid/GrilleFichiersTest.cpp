/*
 * Tests that a grid set saved as three files (.KGL and .KEC of 256 bytes, .KPR of 1792) loads back
 * into an engine that behaves the same, and that each failure of loading or saving leaves the
 * tables in the expected state. Loading applies the files in order, so a failure keeps the tables
 * applied before it and leaves those after it as they were. Each test works in the fixture's own
 * temporary folder. Error messages are compared word for word, with the file's absolute path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

using test::DossierTemporaire;
using test::EcrireFichier;
using test::LireFichier;

std::vector<std::uint8_t> CasesDe(const TKRVGrille& g)
{
    return {std::begin(g.Cases()), std::end(g.Cases())};
}

// Compares only the exchange and permutation tables; callers compare the cells separately with
// CasesDe.
bool MemesTables(const TKRVGrille& a, const TKRVGrille& b)
{
    return std::memcmp(a.Echange->Table, b.Echange->Table, 256) == 0
           && std::memcmp(a.Permutations->Liste, b.Permutations->Liste, 1792) == 0;
}

class GrilleFichiersTest : public ::testing::Test {
protected:
    DossierTemporaire dossier;
};

TEST_F(GrilleFichiersTest, SavedSetLoadsIntoAnEngineThatStepsAlike)
{
    TKRVGrille origine;
    origine.Sauver(dossier.Chemin(), "set");
    EXPECT_EQ(LireFichier(dossier / "set.KGL").size(), 256u);
    EXPECT_EQ(LireFichier(dossier / "set.KEC").size(), 256u);
    EXPECT_EQ(LireFichier(dossier / "set.KPR").size(), 1792u);
    EXPECT_EQ(LireFichier(dossier / "set.KGL"), CasesDe(origine));

    TKRVGrille copie;
    copie.Charger(dossier.Chemin(), "set");
    ASSERT_TRUE(MemesTables(origine, copie));
    // Both grids take the same 5000 random values, so equal cells at the end show that the loaded
    // tables drive the step exactly as the saved ones do.
    for (int i = 0; i < 5000; ++i) {
        const std::uint8_t v = Aleatoire(256);
        origine.Evoluer(v);
        copie.Evoluer(v);
    }
    EXPECT_EQ(CasesDe(origine), CasesDe(copie));
}

TEST_F(GrilleFichiersTest, ShortGridFileReplacesLeadingCellsThenFailsValidation)
{
    TKRVGrille autre;
    autre.Sauver(dossier.Chemin(), "set");
    auto grille100 = LireFichier(dossier / "set.KGL");
    // Truncated to 100 bytes, the file replaces cells 0 to 99 and cells 100 to 255 keep the fresh
    // grid's values. Whether that mix is still a permutation depends on the saved bytes, so both
    // outcomes are accepted, but the cells must match in either case.
    grille100.resize(100);
    EcrireFichier(dossier / "set.KGL", grille100);

    TKRVGrille grille;
    const auto avant = CasesDe(grille);
    std::vector<std::uint8_t> attendu = grille100;
    attendu.insert(attendu.end(), avant.begin() + 100, avant.end());
    bool permutation = std::is_permutation(attendu.begin(), attendu.end(), avant.begin());

    if (permutation)
        grille.Charger(dossier.Chemin(), "set");
    else
        EXPECT_THROW(grille.Charger(dossier.Chemin(), "set"), EKRVException);
    EXPECT_EQ(CasesDe(grille), attendu);
}

TEST_F(GrilleFichiersTest, MissingExchangeFileFailsAfterTheGridWasReplaced)
{
    TKRVGrille source;
    source.Sauver(dossier.Chemin(), "set");
    // With the .KEC file gone, the grid from .KGL is already applied when the open fails, and the
    // exchange table must stay as it was.
    std::filesystem::remove(dossier / "set.KEC");

    TKRVGrille grille;
    const auto echangeAvant = std::vector<std::uint8_t>(grille.Echange->Table, grille.Echange->Table + 256);
    try {
        grille.Charger(dossier.Chemin(), "set");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Impossible d'ouvrir le fichier \"" + dossier / "set.KEC"
                                + "\". Le fichier ou le dossier est introuvable.")
                                   .c_str());
    }
    EXPECT_EQ(CasesDe(grille), CasesDe(source));
    EXPECT_TRUE(std::equal(echangeAvant.begin(), echangeAvant.end(), grille.Echange->Table));
}

TEST_F(GrilleFichiersTest, InvalidGridStopsLoadingBeforeTheOtherFiles)
{
    EcrireFichier(dossier / "set.KGL", std::vector<std::uint8_t>(256, 0));
    TKRVGrille grille;
    const auto avant = std::vector<std::uint8_t>(grille.Echange->Table, grille.Echange->Table + 256);
    try {
        grille.Charger(dossier.Chemin(), "set");
        FAIL() << "no error";
    } catch (const EKRVException& e) {
        // Only the start of the message is checked: an all-zero grid lacks every value from 01 to
        // FF, so the full list is long.
        EXPECT_EQ(std::string(e.what()).rfind("La grille n'est plus valide\r\n\r\nManquent = 01 02 03", 0), 0u);
    }
    EXPECT_TRUE(std::equal(avant.begin(), avant.end(), grille.Echange->Table));
}

TEST_F(GrilleFichiersTest, ErrorsNameTheAbsolutePathOfARelativeName)
{
    const auto ici = std::filesystem::current_path();
    // An empty folder makes the name relative to the working directory. That directory is restored
    // before the check, so a failing check cannot leave it changed.
    std::filesystem::current_path(dossier.Chemin());
    TKRVGrille grille;
    std::string message;
    try {
        grille.Charger("", "absent");
    } catch (const Exception& e) {
        message = e.what();
    }
    std::filesystem::current_path(ici);
    EXPECT_EQ(message, "Impossible d'ouvrir le fichier \"" + dossier / "absent.KGL"
                           + "\". Le fichier ou le dossier est introuvable.");
}

TEST_F(GrilleFichiersTest, FailedSaveReportsTheFileAndLeavesTheOldSetIntact)
{
    // As an ordinary user: root writes into read-only folders.
    test::Bac bac;
    TKRVGrille ancien;
    ancien.Sauver(bac.Chemin(), "set");
    const auto kgl = LireFichier(bac / "set.KGL");
    // The files are made writable, so only the folder's 0555 mode blocks the save. The error names
    // set.KGL, the first file written.
    for (const char* ext : {".KGL", ".KEC", ".KPR"})
        std::filesystem::permissions(bac / ("set" + std::string(ext)), std::filesystem::perms::all);
    std::filesystem::permissions(bac.Chemin(), static_cast<std::filesystem::perms>(0555));

    const std::string message = test::CommeUtilisateur([&] {
        TKRVGrille nouveau;
        return test::MessageDe([&] { nouveau.Sauver(bac.Chemin(), "set"); });
    });
    EXPECT_EQ(message, "Impossible de créer le fichier \"" + bac / "set.KGL" + "\". Accès refusé.");
    // The failed save must not have replaced or truncated the old .KGL.
    EXPECT_EQ(LireFichier(bac / "set.KGL"), kgl);
}

TEST_F(GrilleFichiersTest, SaveIntoAMissingFolderFailsWithTheCreateError)
{
    TKRVGrille grille;
    try {
        // The folder is joined to the name as written, so its trailing slash yields
        // ".../absent/set.KGL".
        grille.Sauver(dossier / "absent/", "set");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Impossible de créer le fichier \"" + dossier / "absent/set.KGL"
                                + "\". Le fichier ou le dossier est introuvable.")
                                   .c_str());
    }
}

TEST_F(GrilleFichiersTest, SaveReplacesAnExistingSetAndLeavesNoTemporaryBehind)
{
    TKRVGrille a, b;
    a.Sauver(dossier.Chemin(), "set");
    b.Sauver(dossier.Chemin(), "set");
    EXPECT_EQ(LireFichier(dossier / "set.KGL"), CasesDe(b));
    // Exactly three entries means the second save replaced the set in place and left no extra file
    // behind.
    int fichiers = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dossier.Chemin()))
        ++fichiers;
    EXPECT_EQ(fichiers, 3);
}

} // namespace
} // namespace noxkrv
