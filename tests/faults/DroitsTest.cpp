// What a user meets where permissions decide, tested as a user: the machines
// and CI run as root, for whom every file is readable, so the run is made as
// nobody (setpriv) through the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "grid/KRVGrille.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Programme.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;

// The first line of standard error: a coverage build adds its own complaints
// after it (nobody may not write the build's counters).
std::string PremiereLigne(const std::string& texte)
{
    return texte.substr(0, texte.find('\n') + 1);
}

// Runs noxkrv as nobody, in `dossier`, from a copy nobody can reach: a
// clean clone may sit in a folder only root can enter, and under the
// emulator noxkrv is a script that the shell, already nobody, must read.
test::ResultatProgramme CommeUnUtilisateur(std::vector<std::string> arguments, const std::string& dossier)
{
    test::Bac programmes;
    arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                         programmes.Copie(NOXKRV_BINAIRE)});
    return test::ExecuterProgramme(arguments, dossier);
}

class DroitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run as another user";
        // nobody may enter the folder and write in it, not read the set.
        fs::permissions(dossier.Chemin(), fs::perms::all);
        TKRVGrille jeu;
        jeu.Sauver(dossier.Chemin(), "jeu");
        test::EcrireFichier(dossier / "clair.txt", {'a', 'b', 'c'});
        fs::permissions(dossier / "clair.txt", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }

    test::DossierTemporaire dossier;
};

TEST_F(DroitsTest, AGridSetTheUserCannotReadIsRefusedWithTheAccessError)
{
    fs::permissions(dossier / "jeu.KGL", fs::perms::owner_read | fs::perms::owner_write);
    const auto r = CommeUnUtilisateur({"chiffrer", "clair.txt", "-o", "clair.KRV", "-g", "jeu.KGL"}, dossier.Chemin());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(PremiereLigne(r.erreur),
              "Impossible d'ouvrir le fichier \"" + dossier / "jeu.KGL" + "\". Accès refusé.\n");
    EXPECT_FALSE(test::Existe(dossier / "clair.KRV"));
}

TEST_F(DroitsTest, AnExchangeTableTheUserCannotReadIsRefusedAfterTheGrid)
{
    for (const char* fichier : {"jeu.KGL", "jeu.KPR"})
        fs::permissions(dossier / fichier, fs::perms::owner_all | fs::perms::others_read);
    fs::permissions(dossier / "jeu.KEC", fs::perms::owner_read | fs::perms::owner_write);
    const auto r = CommeUnUtilisateur({"chiffrer", "clair.txt", "-o", "clair.KRV", "-g", "jeu.KGL"}, dossier.Chemin());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(PremiereLigne(r.erreur),
              "Impossible d'ouvrir le fichier \"" + dossier / "jeu.KEC" + "\". Accès refusé.\n");
    EXPECT_FALSE(test::Existe(dossier / "clair.KRV"));
}

} // namespace
} // namespace noxkrv
