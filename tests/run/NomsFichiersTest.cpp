/*
 * Checks the name helpers against a table of names as a user types them, and the folder and
 * closing message a run prints.
 */
#include <gtest/gtest.h>

#include "platform/NomsFichiers.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "run/ExecutionDechiffrement.hpp"

namespace noxkrv {
namespace {

// One row: a name and what each of the five functions must give for it.
struct CasNom {
    const char* nom;
    const char* dossier;
    const char* extension;
    const char* nomSansExtension;
    const char* chiffre;
    const char* dechiffre;
};

TEST(NomsFichiersTest, HelpersAndProposedNamesTakeTheNameAsTyped)
{
    // Only the last dot of the last part counts: "archive.tar.gz" has extension ".gz" and stem
    // "archive.tar", so its proposed names are "archive.tar.KRV" and "archive.tar.TXT"; ".profil"
    // is all extension, which leaves the stem empty and the proposed name ".KRV".
    const CasNom cas[] = {
        {"/home/ana/rapport.pdf", "/home/ana/", ".pdf", "rapport", "/home/ana/rapport.KRV", "/home/ana/rapport.TXT"},
        {"rapport", "", "", "rapport", "rapport.KRV", "rapport.TXT"},
        {"/a.b/c", "/a.b/", "", "c", "/a.b/c.KRV", "/a.b/c.TXT"}, // a dot in a folder is no extension
        {"notes.", "", ".", "notes", "notes.KRV", "notes.TXT"},
        {"archive.tar.gz", "", ".gz", "archive.tar", "archive.tar.KRV", "archive.tar.TXT"},
        {"x/rapport.KRV", "x/", ".KRV", "rapport", "x/rapport.KRV", "x/rapport.TXT"},
        {".profil", "", ".profil", "", ".KRV", ".TXT"},
        {"", "", "", "", ".KRV", ".TXT"},
        {"/", "/", "", "", "/.KRV", "/.TXT"},
    };
    for (const CasNom& c : cas) {
        EXPECT_EQ(PartieDossier(c.nom), c.dossier) << c.nom;
        EXPECT_EQ(Extension(c.nom), c.extension) << c.nom;
        EXPECT_EQ(NomSansExtension(c.nom), c.nomSansExtension) << c.nom;
        EXPECT_EQ(ProposerNomChiffre(c.nom), c.chiffre) << c.nom;
        EXPECT_EQ(ProposerNomDechiffre(c.nom), c.dechiffre) << c.nom;
    }
}

TEST(NomsFichiersTest, ANameWithoutFolderLeavesItsGridSetsInTheCurrentDirectory)
{
    // A bare name gives an empty folder, so the files written beside it land in the current
    // directory.
    EXPECT_EQ(DossierSortie("rapport.pdf"), "");
    EXPECT_EQ(DossierSortie(""), "");
    EXPECT_EQ(DossierSortie("/tmp/rapport.pdf"), "/tmp/");
    EXPECT_EQ(MessageTermine(1234), "Terminé en 1234ms");
    EXPECT_EQ(MessageTermine(-5), "Terminé en -5ms");
}

} // namespace
} // namespace noxkrv
