// Which set opens which file, for a folder: every name of a set, the sets
// that open nothing, a cipher file that cannot be read, nothing written.
// The table of folders as a user sees them is in tests/cli.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "decrypt/KRVDechiffre.hpp"
#include "platform/ErreursFichier.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/Inventaire.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/Utilisateur.hpp"

namespace noxkrv {
namespace {

namespace fs = std::filesystem;
using test::EcrireFichier;
using test::FichiersSous;
using Octets = std::vector<std::uint8_t>;

class InventaireTest : public ::testing::Test {
protected:
    // Encrypts 3000 plain bytes into `nom`.KRV from a new set saved as `jeu`.
    void Chiffrer(const std::string& dossier, const std::string& nom, const std::string& jeu)
    {
        // Bytes with no pattern: a run of one value steps the grid round a
        // short cycle, and its final set may open the file too.
        Octets clair(3000);
        std::uint32_t graine = static_cast<std::uint32_t>(nom.size());
        for (std::uint8_t& o : clair) {
            graine = graine * 1103515245u + 12345u;
            o = static_cast<std::uint8_t>(graine >> 16);
        }
        EcrireFichier(dossier + nom + ".txt", clair);
        TKRVDechiffre().Sauver(dossier, jeu);
        DemandeExecution demande;
        demande.Entree = dossier + nom + ".txt";
        demande.Sortie = dossier + nom + ".KRV";
        demande.Grille = dossier + jeu + ".KGL";
        demande.DossierCles = dossier + "fins"; // FIN-CHIFFRE out of the way
        ExecuterChiffrement(demande);
    }

    test::DossierTemporaire d;
};

// TrouverJeux tries a set once, under the first of its names; two names of
// one set (a hard link, as a user may make to keep a key) are both that
// file's, and neither is given as opening nothing.
TEST_F(InventaireTest, EveryNameOfASetIsGivenAndTheOthersOpenNothing)
{
    Chiffrer(d.Chemin(), "rapport", "A");
    Chiffrer(d.Chemin(), "notes", "C");
    fs::create_hard_link(d / "A.KGL", d / "B.KGL");
    fs::copy_file(d / "A.KEC", d / "B.KEC");
    fs::copy_file(d / "A.KPR", d / "B.KPR");
    TKRVDechiffre().Sauver(d.Chemin(), "D");
    const auto avant = FichiersSous(d.Chemin());

    // With or without the final "/", the names start with the folder given.
    for (const std::string& dossier : {d.Chemin(), d.Chemin().substr(0, d.Chemin().size() - 1)}) {
        const Inventaire inventaire = DresserInventaire(dossier);
        ASSERT_EQ(inventaire.Chiffres.size(), 2u);
        EXPECT_EQ(inventaire.Chiffres[0].Chiffre, d / "notes.KRV");
        EXPECT_EQ(inventaire.Chiffres[0].Jeux.Ouvrent, std::vector<std::string> {d / "C.KGL"});
        EXPECT_EQ(inventaire.Chiffres[1].Chiffre, d / "rapport.KRV");
        EXPECT_EQ(inventaire.Chiffres[1].Jeux.Ouvrent, (std::vector<std::string> {d / "A.KGL", d / "B.KGL"}));
        EXPECT_EQ(inventaire.SansChiffre, std::vector<std::string> {d / "D.KGL"});
        EXPECT_TRUE(inventaire.Ecartes.empty());
        EXPECT_TRUE(inventaire.Complet());
    }
    EXPECT_EQ(FichiersSous(d.Chemin()), avant) << "an inventory writes nothing";
}

// What the user cannot read was not tried. A cipher file that cannot be
// read might be the file of any set: no set is then given as opening
// nothing, and the other files are still answered. A set that cannot be
// read (another user's, in a shared folder) is left out, never given as
// opening nothing.
TEST_F(InventaireTest, WhatCannotBeReadIsNeverGivenAsOpeningNothing)
{
    test::Bac bac;
    Chiffrer(bac.Chemin(), "rapport", "A");
    Chiffrer(bac.Chemin(), "secret", "B");
    TKRVDechiffre().Sauver(bac.Chemin(), "C");
    TKRVDechiffre().Sauver(bac.Chemin(), "D");
    // Sets are written for their owner only: the user must read them.
    for (const auto& entree : fs::directory_iterator(bac.Chemin()))
        if (entree.is_regular_file())
            fs::permissions(entree.path(), fs::perms(0644));
    fs::permissions(bac / "D.KPR", fs::perms::none);
    fs::permissions(bac / "secret.KRV", fs::perms::none);
    auto sansChiffre = [&] {
        return test::CommeUtilisateur([&] {
            std::string t;
            for (const std::string& grille : DresserInventaire(bac.Chemin()).SansChiffre)
                t.append(grille.substr(bac.Chemin().size())).append(" ");
            return t;
        });
    };
    EXPECT_EQ(sansChiffre(), "");
    fs::permissions(bac / "secret.KRV", fs::perms(0644));
    EXPECT_EQ(sansChiffre(), "C.KGL ");
    fs::permissions(bac / "secret.KRV", fs::perms::none);

    const std::string texte = test::CommeUtilisateur([&] {
        const Inventaire inventaire = DresserInventaire(bac.Chemin());
        std::string t = inventaire.Complet() ? "complet" : "incomplet";
        for (const ChiffreInventorie& c : inventaire.Chiffres) {
            t.append("|").append(c.Chiffre.substr(bac.Chemin().size()));
            t.append(":").append(std::to_string(c.Jeux.Ouvrent.size()));
            t.append(":").append(c.Erreur);
        }
        return t.append("|").append(std::to_string(inventaire.SansChiffre.size()));
    });
    EXPECT_EQ(texte, "incomplet|rapport.KRV:1:|secret.KRV:0:Impossible d'ouvrir le fichier \"" + bac / "secret.KRV"
                         + "\". Accès refusé.|0");
}

TEST_F(InventaireTest, AFolderThatCannotBeReadIsTheInventorysError)
{
    EXPECT_THROW(DresserInventaire(d / "absent"), EOuvertureFichier);
    EcrireFichier(d / "fichier", {});
    EXPECT_THROW(DresserInventaire(d / "fichier"), EOuvertureFichier);
}

} // namespace
} // namespace noxkrv
