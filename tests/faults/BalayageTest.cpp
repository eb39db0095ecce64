// A run removes the named temporaries that the user's runs left when they
// died (on file systems without unnamed files), and nothing else: not the
// user's own hidden files that happen to end in ".tmp", not names of
// another shape, not another user's, and not another machine's, whose
// processes cannot be looked at from here. The run is the user's, beside a
// colleague.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "faults/Voies.hpp"
#include "platform/Temporaire.hpp"
#include "random/KRVTools.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;

struct Nom {
    std::string Texte;
    bool DuCollegue = false; // needs a second user
};

// A process of the user's that made its temporaries, then died. Returns its
// number.
pid_t TemporairesAbandonnes(const std::string& dossier, const std::vector<std::string>& finals)
{
    const pid_t pid = test::DemarrerCommeUtilisateur([&] {
        for (const std::string& final : finals)
            test::EcrireFichier(dossier + NomTemporaire(final), {'t'});
        return 0;
    });
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
    return pid;
}

TEST(BalayageTest, ARunSweepsOnlyItsOwnAbandonedTemporaries)
{
    test::Bac bac;
    const std::string D = bac / "travail/";
    fs::create_directory(D);
    test::SemerGenerateur(3);
    test::EcrireFichier(D + "one.txt", {'u', 'n'});
    test::Donner(D, test::Utilisateur, test::GroupeUtilisateur, 0755);

    // The user's own, abandoned: swept, a name cut to fit included.
    const std::string long_(NAME_MAX, 'n');
    const pid_t mort = TemporairesAbandonnes(D, {"one.KRV", long_});
    std::vector<std::string> miens;
    for (const auto& e : fs::directory_iterator(D))
        if (e.path().filename() != "one.txt")
            miens.push_back(e.path().filename().string());
    ASSERT_EQ(miens.size(), 2u);
    for (const std::string& nom : miens)
        EXPECT_LE(nom.size(), std::size_t {NAME_MAX}) << nom;

    // Names that look like ours and are not, each differing in one thing.
    const std::string m = CetteMachine(), p = std::to_string(mort), h = "0123456789abcdef";
    const std::vector<Nom> autres {
        {".notes.2024.draft-backup.tmp"},
        {".thesis.odt.31337.autosave0001.tmp"},
        {".rapport.odt." + p + ".0123456789ab.tmp"}, // what the sweep took for a temporary before
        {".noxkrw.one.KRV." + m + "." + p + "." + h + ".tmp"},
        {".one.KRV." + m + "." + p + "." + h + ".tmp"},
        {".noxkrv." + m + "." + p + "." + h + ".tmp"}, // no final name
        {".noxkrv.one.KRV." + m + "." + p + "." + h.substr(1) + ".tmp"},
        {".noxkrv.one.KRV." + m + "." + p + "." + h + "0.tmp"},
        {".noxkrv.one.KRV." + m + "." + p + ".0123456789abcdeg.tmp"},
        {".noxkrv.one.KRV." + m + "." + p + ".0123456789ABCDEF.tmp"},
        {".noxkrv.one.KRV." + m + "." + p + "." + h + ".tmp~"},
        {".noxkrv.one.KRV." + m + ".0" + p + "." + h + ".tmp"},
        {".noxkrv.one.KRV.autre-machine." + p + "." + h + ".tmp"},
        {NomTemporaire("one.KRV", "autre-machine", mort)},
        {NomTemporaire("one.KRV", m, 1)}, // a process that runs
        {NomTemporaire("rapport.KRV", m, mort), true},
    };
    for (const Nom& nom : autres) {
        if (nom.DuCollegue && !test::PeutChangerDeProprietaire())
            continue;
        test::EcrireFichier(D + nom.Texte, {'u'});
        if (nom.DuCollegue)
            test::Donner(D + nom.Texte, test::Collegue, test::GroupeCollegue, 0644);
        else
            test::Donner(D + nom.Texte, test::Utilisateur, test::GroupeUtilisateur, 0600);
    }

    const std::string message = test::CommeUtilisateur([&] {
        try {
            ExecuterChiffrement(test::Demande(D + "one.txt", D + "one.KRV"));
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string();
    });
    ASSERT_EQ(message, "");
    for (const std::string& nom : miens)
        EXPECT_FALSE(test::Existe(D + nom)) << nom << " was left";
    for (const Nom& nom : autres) {
        if (!nom.DuCollegue || test::PeutChangerDeProprietaire()) {
            EXPECT_TRUE(test::Existe(D + nom.Texte)) << nom.Texte << " was removed";
        }
    }
}

} // namespace
} // namespace noxkrv
