/*
 * Runs whole encryptions and decryptions on files in a temporary folder and checks what is left on
 * disk: the grid sets beside the input, the decoded bytes, and what is kept or removed after a
 * failure. Tests that need a cipher file first encrypt rapport.pdf, then decrypt rapport.KRV from
 * a chosen grid file. Failed runs are judged by the message MessageDe catches. The failures
 * covered are a destination equal to the source, a full disk, a wrong grid set, a missing source
 * and a cancel from the progress callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/Exception.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using test::MessageDe;

using test::EcrireFichier;
using test::Existe;
using test::LireFichier;
using Octets = std::vector<std::uint8_t>;

// Message expected when decryption starts from a set other than the one the cipher file began
// with.
const char* const Phase = "Les grilles ne sont plus en phase ou la méthode utilisée pour le chiffrement est inconnue";

std::vector<std::string> Contenu(const std::string& dossier)
{
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier))
        noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

class ExecutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clair.resize(3000);
        for (std::size_t i = 0; i < clair.size(); ++i)
            clair[i] = static_cast<std::uint8_t>(i % 251);
        EcrireFichier(d / "rapport.pdf", clair);
    }

    DemandeExecution Chiffrement(const std::string& grille = "")
    {
        DemandeExecution demande;
        demande.Entree = d / "rapport.pdf";
        // The first test expects ProposerNomChiffre to give rapport.KRV, the name Dechiffrement
        // reads back.
        demande.Sortie = ProposerNomChiffre(demande.Entree);
        demande.Grille = grille;
        return demande;
    }

    DemandeExecution Dechiffrement(const std::string& sortie, const std::string& grille)
    {
        DemandeExecution demande;
        demande.Entree = d / "rapport.KRV";
        demande.Sortie = sortie;
        demande.Grille = grille;
        return demande;
    }

    test::DossierTemporaire d;
    Octets clair;
};

TEST_F(ExecutionTest, RoundTripLeavesTheGridSetsBesideTheInput)
{
    // With no key folder, the run writes DEBUT and FIN-CHIFFRE beside rapport.pdf.
    EXPECT_GE(ExecuterChiffrement(Chiffrement()), 0);
    EXPECT_EQ(Contenu(d.Chemin()),
              (std::vector<std::string> {"DEBUT.KEC", "DEBUT.KGL", "DEBUT.KPR", "FIN-CHIFFRE.KEC", "FIN-CHIFFRE.KGL",
                                         "FIN-CHIFFRE.KPR", "rapport.KRV", "rapport.pdf"}));
    // Both values of Securise must decode the same bytes; the second pass overwrites retour.pdf
    // and the FIN-DECHIFFRE set from the first.
    for (bool securise : {false, true}) {
        DemandeExecution demande = Dechiffrement(d / "retour.pdf", d / "DEBUT.KGL");
        demande.Securise = securise;
        ExecuterDechiffrement(demande);
        EXPECT_EQ(LireFichier(d / "retour.pdf"), clair);
        for (const char* ext : {".KGL", ".KEC", ".KPR"})
            EXPECT_EQ(LireFichier(d / (std::string("FIN-DECHIFFRE") + ext)),
                      LireFichier(d / (std::string("FIN-CHIFFRE") + ext)));
    }
}

TEST_F(ExecutionTest, OnlyTheGridFilesFolderAndBaseNameCount)
{
    ExecuterChiffrement(Chiffrement());
    std::filesystem::create_directory(d / "jeux");
    for (const char* ext : {".KGL", ".KEC", ".KPR"})
        std::filesystem::copy_file(d / (std::string("DEBUT") + ext), d / (std::string("jeux/set1") + ext));
    // The grid name's extension .TXT is not the set's; the folder jeux and base set1 are enough to
    // find set1.KGL, set1.KEC and set1.KPR.
    ExecuterDechiffrement(Dechiffrement(d / "retour.pdf", d / "jeux/set1.TXT"));
    EXPECT_EQ(LireFichier(d / "retour.pdf"), clair);
}

TEST_F(ExecutionTest, NamesWithoutFolderUseTheCurrentDirectory)
{
    const auto avant = std::filesystem::current_path();
    // Bare names must resolve against the working directory, so the sets land in d and none lands
    // at the filesystem root.
    std::filesystem::current_path(d.Chemin());
    DemandeExecution demande;
    demande.Entree = "rapport.pdf";
    demande.Sortie = "rapport.KRV";
    ExecuterChiffrement(demande);
    ExecuterDechiffrement(Dechiffrement("retour.pdf", "DEBUT.KGL"));
    std::filesystem::current_path(avant);
    EXPECT_TRUE(Existe(d / "DEBUT.KGL"));
    EXPECT_TRUE(Existe(d / "FIN-DECHIFFRE.KPR"));
    EXPECT_EQ(LireFichier(d / "retour.pdf"), clair);
    EXPECT_FALSE(Existe("/DEBUT.KGL"));
}

TEST_F(ExecutionTest, ADestinationThatIsTheSourceFailsAndLeavesItIntact)
{
    // The three destinations reach rapport.pdf directly, through the link, and through ./.
    std::filesystem::create_symlink(d / "rapport.pdf", d / "lien.pdf");
    for (const std::string& sortie : {d / "rapport.pdf", d / "lien.pdf", d / "./rapport.pdf"}) {
        DemandeExecution demande = Chiffrement();
        demande.Sortie = sortie;
        // ./rapport.pdf is reported normalised as rapport.pdf, while the link keeps its own name,
        // since lexical normalisation does not follow links.
        EXPECT_EQ(MessageDe([&] { ExecuterChiffrement(demande); }),
                  "Impossible de créer le fichier \"" + std::filesystem::path(sortie).lexically_normal().string()
                      + "\". C'est le fichier à lire : il serait détruit avant d'être lu.");
        EXPECT_EQ(LireFichier(d / "rapport.pdf"), clair);
    }
    // No run got far enough to save a final set.
    EXPECT_FALSE(Existe(d / "FIN-CHIFFRE.KGL"));
}

TEST_F(ExecutionTest, AFullDiskFailsTheRunAndSavesNoFinalSet)
{
    DemandeExecution demande = Chiffrement();
    // Every write to /dev/full fails for lack of space, which is what the expected message
    // reports.
    demande.Sortie = "/dev/full";
    EXPECT_EQ(MessageDe([&] { ExecuterChiffrement(demande); }),
              "Impossible d'écrire dans le fichier \"/dev/full\". Il n'y a plus de place sur le disque.");
    EXPECT_FALSE(Existe(d / "FIN-CHIFFRE.KGL"));
}

TEST_F(ExecutionTest, AWrongGridSetLeavesAnExistingDestinationAsItWas)
{
    ExecuterChiffrement(Chiffrement());
    // Another set, as a user might pick by mistake.
    DemandeExecution autre = Chiffrement();
    autre.Sortie = d / "autre.KRV";
    autre.Entree = d / "rapport.pdf";
    // rapport.KRV still comes from the first run, so decrypting it from the current DEBUT is out
    // of phase.
    ExecuterChiffrement(autre); // DEBUT is now a set the cipher file did not start from
    const Octets precieux {'o', 'r', 'i', 'g'};
    EcrireFichier(d / "rapport.TXT", precieux);
    EXPECT_EQ(MessageDe([&] { ExecuterDechiffrement(Dechiffrement(d / "rapport.TXT", d / "DEBUT.KGL")); }), Phase);
    EXPECT_EQ(LireFichier(d / "rapport.TXT"), precieux);
    EXPECT_FALSE(Existe(d / "FIN-DECHIFFRE.KGL"));
    // The failed run leaves no temporary file in the folder.
    for (const std::string& nom : Contenu(d.Chemin()))
        EXPECT_EQ(nom.find(".tmp"), std::string::npos) << nom;

    // Asked for, what was decoded before the error is kept.
    DemandeExecution partiel = Dechiffrement(d / "rapport.TXT", d / "DEBUT.KGL");
    partiel.Partiel = true;
    EXPECT_EQ(MessageDe([&] { ExecuterDechiffrement(partiel); }), Phase);
    // With Partiel, the destination is replaced by the partial output, yet no final set is saved.
    EXPECT_NE(LireFichier(d / "rapport.TXT"), precieux);
    EXPECT_FALSE(Existe(d / "FIN-DECHIFFRE.KGL"));
}

TEST_F(ExecutionTest, AMissingSourceFailsBeforeTheDestinationIsCreated)
{
    DemandeExecution demande = Chiffrement();
    demande.Entree = d / "absent.pdf";
    EXPECT_EQ(MessageDe([&] { ExecuterChiffrement(demande); }), "Impossible d'ouvrir le fichier \""
                                                                    + (d / "absent.pdf")
                                                                    + "\". Le fichier ou le dossier est introuvable.");
    EXPECT_FALSE(Existe(demande.Sortie));
    EXPECT_FALSE(Existe(d / "DEBUT.KGL")) << "a start set that encrypted nothing is not kept";
    EXPECT_FALSE(Existe(d / "FIN-CHIFFRE.KGL"));
}

TEST_F(ExecutionTest, ProgressIsReportedAndACancelEndsTheRunLikeAFailure)
{
    // 700 KiB, enough for the at least two progress calls asserted below.
    Octets grand(700 * 1024, 'x');
    EcrireFichier(d / "rapport.pdf", grand);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> appels;
    DemandeExecution demande = Chiffrement();
    demande.SurProgression = [&](std::uint64_t fait, std::uint64_t total) { appels.emplace_back(fait, total); };
    ExecuterChiffrement(demande);
    ASSERT_GE(appels.size(), 2u);
    // Each call reports the full size as total and a strictly larger count than the one before,
    // ending at the full size.
    for (std::size_t i = 0; i < appels.size(); ++i) {
        EXPECT_EQ(appels[i].second, grand.size());
        if (i > 0) {
            EXPECT_GT(appels[i].first, appels[i - 1].first);
        }
    }
    EXPECT_EQ(appels.back().first, grand.size());

    // Removed so that its absence afterwards shows that the cancelled run saved no final set.
    std::filesystem::remove(d / "FIN-CHIFFRE.KGL");
    demande.Sortie = d / "annule.KRV";
    // Throwing from the callback is how a cancel reaches the run, which then reports it and
    // removes the destination like any failure.
    demande.SurProgression = [](std::uint64_t, std::uint64_t) { throw EOperationAnnulee(); };
    EXPECT_EQ(MessageDe([&] { ExecuterChiffrement(demande); }), "Opération annulée");
    EXPECT_FALSE(Existe(d / "annule.KRV"));
    EXPECT_FALSE(Existe(d / "FIN-CHIFFRE.KGL"));
}

} // namespace
} // namespace noxkrv
