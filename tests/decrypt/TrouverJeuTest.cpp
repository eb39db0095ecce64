// Which grid set opens a cipher file: a folder of several sets (backups,
// final sets, a wrong start set, a broken set), the sizes where the answer
// is and is not sure, the folders searched, and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "decrypt/KRVDechiffre.hpp"
#include "platform/Exception.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/TrouverJeu.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using test::EcrireFichier;
using test::FichiersSous;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

void CopierJeu(const std::string& de, const std::string& vers)
{
    for (const char* extension : {".KGL", ".KEC", ".KPR"})
        EcrireFichier(vers + extension, LireFichier(de + extension));
}

class TrouverJeuTest : public ::testing::Test {
protected:
    // Encrypts `taille` plain bytes from a new random set, kept as
    // DEBUT.~1~ as a backup would keep it; DEBUT is then another random set,
    // and FIN-CHIFFRE the final state of the run.
    std::string Chiffrer(std::size_t taille, const std::string& nom = "rapport")
    {
        Octets clair(taille);
        for (std::size_t i = 0; i < taille; ++i)
            clair[i] = static_cast<std::uint8_t>(i * 13 % 256);
        EcrireFichier(d / (nom + ".pdf"), clair);
        TKRVDechiffre depart;
        depart.Sauver(d.Chemin(), "DEBUT.~1~");
        DemandeExecution demande;
        demande.Entree = d / (nom + ".pdf");
        demande.Sortie = d / (nom + ".KRV");
        demande.Grille = d / "DEBUT.~1~.KGL";
        ExecuterChiffrement(demande);
        TKRVDechiffre autre;
        autre.Sauver(d.Chemin(), "DEBUT");
        return demande.Sortie;
    }

    test::DossierTemporaire d;
};

TEST_F(TrouverJeuTest, NamesTheOneSetThatDecryptsAmongBackupsAndWrongSets)
{
    const std::string chiffre = Chiffrer(3000);                   // longer than the start tried first
    TKRVDechiffre(SansTirage {}).Sauver(d.Chemin(), "DEBUT.~2~"); // a valid set, the identity
    CopierJeu(d / "DEBUT", d / "casse");
    EcrireFichier(d / "casse.KEC", Octets(10));                  // a set that does not load
    EcrireFichier(d / "seul.KGL", LireFichier(d / "DEBUT.KGL")); // no .KEC, .KPR: no set
    const auto avant = FichiersSous(d.Chemin());

    const JeuxDuChiffre jeux = TrouverJeux(chiffre);

    EXPECT_EQ(jeux.Ouvrent, std::vector<std::string> {d / "DEBUT.~1~.KGL"});
    EXPECT_TRUE(jeux.Certain());
    std::vector<std::string> refuses;
    for (const EssaiJeu& r : jeux.Refuses) {
        refuses.push_back(r.Grille);
        EXPECT_NE(r.Erreur, "");
    }
    EXPECT_EQ(refuses, (std::vector<std::string> {d / "DEBUT.KGL", d / "DEBUT.~2~.KGL", d / "FIN-CHIFFRE.KGL"}));
    ASSERT_EQ(jeux.Ecartes.size(), 1u);
    EXPECT_EQ(jeux.Ecartes[0].Grille, d / "casse.KGL");
    EXPECT_NE(jeux.Ecartes[0].Erreur.find("incomplet"), std::string::npos) << jeux.Ecartes[0].Erreur;
    EXPECT_EQ(FichiersSous(d.Chemin()), avant) << "a search writes nothing";
}

struct CasTaille {
    const char* Nom;
    std::size_t Clair; // plain bytes encrypted
    bool Certain;      // whether the cipher file is long enough to be sure
    bool Securise;
};

class TailleTest : public TrouverJeuTest, public ::testing::WithParamInterface<CasTaille> {};

// A wrong set may decrypt a very short file (an empty one, always): the
// right set is among the answers, and the answer says whether it is sure.
TEST_P(TailleTest, TheRightSetIsFoundAndTheAnswerSaysWhetherItIsSure)
{
    const CasTaille& cas = GetParam();
    const std::string chiffre = Chiffrer(cas.Clair);
    const JeuxDuChiffre jeux = TrouverJeux(chiffre, {}, cas.Securise);
    EXPECT_EQ(jeux.Taille, LireFichier(chiffre).size());
    EXPECT_EQ(jeux.Certain(), cas.Certain);
    EXPECT_NE(std::find(jeux.Ouvrent.begin(), jeux.Ouvrent.end(), d / "DEBUT.~1~.KGL"), jeux.Ouvrent.end());
    if (cas.Certain) {
        EXPECT_EQ(jeux.Ouvrent.size(), 1u);
    } else {
        EXPECT_NE(MessageIncertain(jeux).find("sûre"), std::string::npos) << MessageIncertain(jeux);
    }
    if (cas.Clair == 0) {
        EXPECT_EQ(jeux.Ouvrent.size(), 3u) << "an empty file opens with any set";
    }
}

INSTANTIATE_TEST_SUITE_P(Tailles, TailleTest,
                         ::testing::Values(CasTaille {"Vide", 0, false, false},
                                           CasTaille {"TroisOctets", 3, false, false},
                                           CasTaille {"SousLeSeuil", 100, false, true},
                                           CasTaille {"AuDelaDuSeuil", 1000, true, false},
                                           CasTaille {"AuDelaDuDebutEssaye", 5000, true, true}),
                         [](const auto& ligne) { return std::string(ligne.param.Nom); });

TEST_F(TrouverJeuTest, SearchesTheFoldersGivenEachSetOnce)
{
    const std::string chiffre = Chiffrer(500);
    const std::string cles = d / "cles";
    std::filesystem::create_directory(cles);
    CopierJeu(d / "DEBUT.~1~", cles + "/garde");
    std::filesystem::create_symlink(cles, d / "lien");

    // Without its "/", twice, and by a link: the set is tried once. A folder
    // that cannot be read is left out, not an error.
    const JeuxDuChiffre jeux = TrouverJeux(chiffre, {cles, cles + "/", d / "lien", d / "absent"});
    EXPECT_EQ(jeux.Ouvrent, std::vector<std::string> {cles + "/garde.KGL"});
    EXPECT_TRUE(jeux.Refuses.empty());
    ASSERT_EQ(jeux.Ecartes.size(), 1u);
    EXPECT_EQ(jeux.Ecartes[0].Grille, d / "absent/");
}

// A file cut short or damaged after its start: no set decrypts it whole,
// but its own set decodes that start, which the search names apart from the
// sets that fail at once. A file cut between two blocks is a shorter cipher
// file, which its set decrypts whole.
TEST_F(TrouverJeuTest, AFileDamagedAfterItsStartNamesItsSetApart)
{
    test::SemerGenerateur(22);
    const Octets chiffre = LireFichier(Chiffrer(2000)); // past the start tried first
    const std::string droit = d / "DEBUT.~1~.KGL";
    std::filesystem::create_directories(d / "abime");
    const std::string abime = d / "abime/rapport.KRV";
    struct Cas {
        std::size_t Taille;    // bytes kept
        std::ptrdiff_t Change; // the byte changed, or -1
    };
    std::vector<Cas> cas;
    for (std::size_t coupe = 1; coupe <= 8; ++coupe)
        cas.push_back({chiffre.size() - coupe, -1});
    cas.push_back({3000, -1});             // within the start tried first
    cas.push_back({chiffre.size(), 2500}); // damaged there
    cas.push_back({chiffre.size(), 5000}); // damaged past the start tried first
    int entiers = 0;
    for (const Cas& c : cas) {
        Octets octets(chiffre.begin(), chiffre.begin() + static_cast<std::ptrdiff_t>(c.Taille));
        if (c.Change >= 0)
            octets[static_cast<std::size_t>(c.Change)] ^= 0x5A;
        EcrireFichier(abime, octets);
        const JeuxDuChiffre jeux = TrouverJeux(abime, {d.Chemin()});
        std::vector<std::string> abimes;
        for (const EssaiJeu& a : jeux.Abimes)
            abimes.push_back(a.Grille);
        if (jeux.Ouvrent.empty()) {
            EXPECT_EQ(abimes, std::vector<std::string> {droit}) << c.Taille << " " << c.Change;
            EXPECT_NE(MessageAbime(abime, jeux).find(droit + " en déchiffre le début"), std::string::npos);
        } else {
            ++entiers;
            EXPECT_EQ(jeux.Ouvrent, std::vector<std::string> {droit}) << c.Taille;
            EXPECT_TRUE(abimes.empty());
            EXPECT_EQ(c.Change, -1) << "a damaged byte always shows";
        }
        EXPECT_EQ(jeux.Refuses.size(), 2u) << "DEBUT and FIN-CHIFFRE still fail at once";
    }
    EXPECT_GT(entiers, 0) << "no cut fell between two blocks";
    EXPECT_LT(entiers, static_cast<int>(cas.size()) - 2) << "no cut fell within a block";
}

// A run holds its folder's lock while it puts a set in place, and any user
// may hold a shared folder's: the search, which only reads, never waits.
TEST_F(TrouverJeuTest, AHeldFolderLockDoesNotHoldTheSearch)
{
    const std::string chiffre = Chiffrer(500);
    const int dossier = ::open(d.Chemin().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dossier, 0);
    ASSERT_EQ(::flock(dossier, LOCK_EX), 0);
    auto recherche = std::async(std::launch::async, [&] { return TrouverJeux(chiffre); });
    const bool finie = recherche.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ::close(dossier); // lets a search that waits end, so that the test does not hang
    EXPECT_TRUE(finie);
    EXPECT_EQ(recherche.get().Ouvrent, std::vector<std::string> {d / "DEBUT.~1~.KGL"});
}

TEST_F(TrouverJeuTest, ACipherFileThatCannotBeReadWhole)
{
    // Missing, a folder, a pipe (which would keep the search waiting).
    EXPECT_THROW(TrouverJeux(d / "absent.KRV"), Exception);
    EXPECT_THROW(TrouverJeux(d.Chemin()), Exception);
    ASSERT_EQ(::mkfifo((d / "tube.KRV").c_str(), 0600), 0);
    EXPECT_THROW(TrouverJeux(d / "tube.KRV"), Exception);
}

} // namespace
} // namespace noxkrv
