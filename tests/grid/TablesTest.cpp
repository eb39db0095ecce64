/*
 * Checks the two grid tables, TKRVEchange and TKRVPermutations, both when freshly built and after
 * being written to files and read back from them by folder and base name. A fresh exchange table
 * maps the 256 byte values one to one. Each fresh permutation record keeps its length and segment
 * fields in range. Sauver writes a 256-byte .KEC and a 1792-byte .KPR, readable only by the owner.
 * Charger copies as many leading bytes as the file holds, up to the table's size. A missing file
 * throws with the full path and leaves the table as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "grid/KRVEchange.hpp"
#include "grid/KRVPermutations.hpp"
#include "platform/Exception.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using test::DossierTemporaire;
using test::EcrireFichier;
using test::LireFichier;

TEST(EchangeTest, FreshTableIsAPermutation)
{
    TKRVEchange echange;
    std::vector<int> vus(256, 0);
    // Counts how often each value comes out as a partner. For a permutation every one of the 256
    // counts is exactly 1, so any repeated partner shows up as a 2 somewhere and a 0 elsewhere.
    for (int v = 0; v < 256; ++v)
        ++vus[echange.Partenaire(static_cast<std::uint8_t>(v))];
    EXPECT_TRUE(std::all_of(vus.begin(), vus.end(), [](int n) { return n == 1; }));
}

TEST(PermutationsTest, FreshRecordsStayInsideTheirLine)
{
    TKRVPermutations schedule;
    for (int v = 0; v < 256; ++v) {
        const TPermutation r = schedule.Lire(static_cast<std::uint8_t>(v));
        // Longueur lies in 4..16, and each segment's Debut plus that length stays within 16. A
        // segment of length 16 must therefore start at 0.
        ASSERT_GE(r.Longueur, 4);
        ASSERT_LE(r.Longueur, 16);
        for (const TSegment& s : r.Segments) {
            ASSERT_LE(s.Sens, 1);
            ASSERT_LE(s.Ligne, 15);
            ASSERT_LE(s.Debut + r.Longueur, 16);
        }
    }
}

TEST(PermutationsTest, LireGivesACopy)
{
    TKRVPermutations schedule;
    TPermutation copie = schedule.Lire(7);
    const std::uint8_t avant = schedule.Liste[7].Longueur;
    copie.Longueur = static_cast<std::uint8_t>(avant + 1);
    EXPECT_NE(copie.Longueur, schedule.Liste[7].Longueur);
    EXPECT_EQ(schedule.Liste[7].Longueur, avant);
}

TEST(TablesFilesTest, SaveThenLoadReproducesBothTablesAsOwnerOnlyFiles)
{
    DossierTemporaire dossier;
    TKRVEchange echange;
    TKRVPermutations schedule;
    echange.Sauver(dossier.Chemin(), "set");
    schedule.Sauver(dossier.Chemin(), "set");
    EXPECT_EQ(LireFichier(dossier / "set.KEC").size(), 256u);
    // 1792 is 256 records of 7 bytes each: two segments of Sens, Ligne and Debut, then one
    // Longueur.
    ASSERT_EQ(LireFichier(dossier / "set.KPR").size(), 1792u);

    struct stat etat {};
    ASSERT_EQ(::stat((dossier / "set.KPR").c_str(), &etat), 0);
    // Only the permission bits are compared; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(etat.st_mode & 0777, 0600u);

    // Byte layout of a record: Sens, Ligne, Debut twice, then Longueur.
    const auto octets = LireFichier(dossier / "set.KPR");
    // Record 5 starts at 5 × 7 = 35. Its second segment starts at 35 + 3, so that segment's Ligne
    // sits at 35 + 4 and the record's Longueur at 35 + 6.
    const TPermutation& r = schedule.Liste[5];
    EXPECT_EQ(octets[35 + 0], r.Segments[0].Sens);
    EXPECT_EQ(octets[35 + 2], r.Segments[0].Debut);
    EXPECT_EQ(octets[35 + 4], r.Segments[1].Ligne);
    EXPECT_EQ(octets[35 + 6], r.Longueur);

    TKRVEchange echange2;
    TKRVPermutations schedule2;
    echange2.Charger(dossier.Chemin(), "set");
    schedule2.Charger(dossier.Chemin(), "set");
    EXPECT_TRUE(std::equal(std::begin(echange.Table), std::end(echange.Table), echange2.Table));
    EXPECT_EQ(std::memcmp(schedule.Liste, schedule2.Liste, sizeof schedule.Liste), 0);
}

TEST(TablesFilesTest, ShortFilesReplaceOnlyTheirLeadingBytes)
{
    DossierTemporaire dossier;
    TKRVEchange echange;
    const TKRVEchange avant = echange;
    EcrireFichier(dossier / "court.KEC", std::vector<std::uint8_t>(10, 0));
    echange.Charger(dossier.Chemin(), "court");
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(echange.Table[v], v < 10 ? 0 : avant.Table[v]) << v;

    EcrireFichier(dossier / "zero.KEC", std::vector<std::uint8_t>(256, 0));
    echange.Charger(dossier.Chemin(), "zero");
    // The loaded table is used as read, even though it is no longer a permutation, so Partenaire
    // returns 0 for every value.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(echange.Partenaire(static_cast<std::uint8_t>(v)), 0);

    // Bytes past the table's size are ignored.
    TKRVPermutations schedule;
    EcrireFichier(dossier / "long.KPR", std::vector<std::uint8_t>(10000, 3));
    schedule.Charger(dossier.Chemin(), "long");
    // Record 255's Longueur is byte 255 × 7 + 6 = 1791, the last of the 1792 bytes taken; the
    // other 8208 bytes of the file are not used.
    EXPECT_EQ(schedule.Liste[255].Longueur, 3);
}

TEST(TablesFilesTest, MissingFileKeepsTheTableAndNamesTheFullPath)
{
    DossierTemporaire dossier;
    TKRVEchange echange;
    const TKRVEchange avant = echange;
    try {
        echange.Charger(dossier.Chemin(), "absent");
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message names the file as the folder joined to the base name with .KEC added.
        EXPECT_STREQ(e.what(), ("Impossible d'ouvrir le fichier \"" + dossier / "absent.KEC"
                                + "\". Le fichier ou le dossier est introuvable.")
                                   .c_str());
    }
    // A failed open leaves every entry as it was before the call.
    EXPECT_TRUE(std::equal(std::begin(avant.Table), std::end(avant.Table), echange.Table));
}

} // namespace
} // namespace noxkrv
