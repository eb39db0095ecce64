// Loading a grid set from any source of table bytes: the files and the fuzz
// targets (memory) go through the same applying code, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "grid/FichierTable.hpp"
#include "grid/KRVGrille.hpp"
#include "platform/ErreursFichier.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

using Octets = std::vector<std::uint8_t>;

Octets Identite()
{
    Octets o(256);
    std::iota(o.begin(), o.end(), 0);
    return o;
}

Octets CasesDe(const TKRVGrille& g)
{
    return {std::begin(g.Cases()), std::end(g.Cases())};
}

Octets EchangeDe(const TKRVGrille& g)
{
    return {std::begin(g.Echange->Table), std::end(g.Echange->Table)};
}

Octets PermutationsDe(const TKRVGrille& g)
{
    const auto* debut = reinterpret_cast<const std::uint8_t*>(g.Permutations->Liste);
    return {debut, debut + sizeof g.Permutations->Liste};
}

// Answers each request with the bytes given for its extension and notes,
// at the moment of the request, what the grid already holds.
struct SourceNotee {
    SourceNotee(TKRVGrille& g, Octets grilleLue, Octets echangeLu, Octets permutationsLues)
        : grille(g)
        , kgl(std::move(grilleLue))
        , kec(std::move(echangeLu))
        , kpr(std::move(permutationsLues))
    {
    }

    TKRVGrille& grille;
    Octets kgl, kec, kpr;
    std::vector<std::string> demandes;
    std::vector<std::size_t> tailles;
    Octets casesQuandKec;

    Octets operator()(const char* extension, std::size_t taille)
    {
        demandes.emplace_back(extension);
        tailles.push_back(taille);
        const std::string e = extension;
        if (e == ".KEC")
            casesQuandKec = CasesDe(grille);
        return e == ".KGL" ? kgl : e == ".KEC" ? kec : kpr;
    }
};

TEST(ChargementTest, TablesAreAskedForInOrderEachOnceTheOneBeforeIsInPlace)
{
    TKRVGrille grille;
    SourceNotee source {grille, Identite(), Octets(256, 7), Octets(1792, 1)};
    grille.Charger(std::ref(source));

    EXPECT_EQ(source.demandes, (std::vector<std::string> {".KGL", ".KEC", ".KPR"}));
    EXPECT_EQ(source.tailles, (std::vector<std::size_t> {256, 256, 1792}));
    EXPECT_EQ(source.casesQuandKec, Identite());
    EXPECT_EQ(CasesDe(grille), Identite());
    EXPECT_EQ(EchangeDe(grille), Octets(256, 7));
    EXPECT_EQ(PermutationsDe(grille), Octets(1792, 1));
}

TEST(ChargementTest, AnInvalidGridStopsTheLoadingBeforeTheOtherTablesAreAskedFor)
{
    TKRVGrille grille;
    const Octets echange = EchangeDe(grille), permutations = PermutationsDe(grille);
    SourceNotee source {grille, Octets(256, 0), Octets(256, 7), Octets(1792, 1)};
    EXPECT_THROW(grille.Charger(std::ref(source)), EKRVException);

    EXPECT_EQ(source.demandes, std::vector<std::string> {".KGL"});
    EXPECT_EQ(CasesDe(grille), Octets(256, 0)); // the invalid grid stays, as the file gave it
    EXPECT_EQ(EchangeDe(grille), echange);
    EXPECT_EQ(PermutationsDe(grille), permutations);
}

TEST(ChargementTest, ATableThatCannotBeHadLeavesTheTablesAfterItAsTheyWere)
{
    TKRVGrille grille;
    const Octets permutations = PermutationsDe(grille);
    auto source = [](const char* extension, std::size_t) -> Octets {
        if (std::strcmp(extension, ".KPR") == 0)
            throw EOuvertureFichier("jeu.KPR", ENOENT);
        return Identite();
    };
    EXPECT_THROW(grille.Charger(source), EOuvertureFichier);
    EXPECT_EQ(CasesDe(grille), Identite());
    EXPECT_EQ(EchangeDe(grille), Identite());
    EXPECT_EQ(PermutationsDe(grille), permutations);
}

// Bytes of any length over a table: the leading entries replaced, the others
// kept, bytes past the table ignored. The same for the three tables.
class AppliquerTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AppliquerTest, ReplacesOnlyTheLeadingEntriesAndIgnoresBytesPastTheTable)
{
    const std::size_t longueur = GetParam();
    Octets octets(longueur);
    for (std::size_t i = 0; i < longueur; ++i)
        octets[i] = static_cast<std::uint8_t>(255 - i % 256);

    TKRVGrille grille;
    const Octets echange = EchangeDe(grille), permutations = PermutationsDe(grille);
    grille.Echange->Appliquer(octets);
    grille.Permutations->Appliquer(octets);
    auto attendu = [&](Octets avant) {
        std::copy_n(octets.begin(), std::min(longueur, avant.size()), avant.begin());
        return avant;
    };
    EXPECT_EQ(EchangeDe(grille), attendu(echange));
    EXPECT_EQ(PermutationsDe(grille), attendu(permutations));

    // The grid: the bytes over the identity, then validated.
    TKRVGrille autre;
    autre.AppliquerGrille(Identite());
    const Octets cases = attendu(Identite());
    if (std::is_permutation(cases.begin(), cases.end(), Identite().begin()))
        autre.AppliquerGrille(octets);
    else
        EXPECT_THROW(autre.AppliquerGrille(octets), EKRVException);
    EXPECT_EQ(CasesDe(autre), cases);
}

INSTANTIATE_TEST_SUITE_P(Longueurs, AppliquerTest,
                         ::testing::Values(0u, 1u, 10u, 255u, 256u, 257u, 1791u, 1792u, 5000u));

TEST(LireTableTest, GivesAtMostTheTablesSizeAndFewerForAShortFile)
{
    test::DossierTemporaire dossier;
    test::EcrireFichier(dossier / "court.KEC", Octets(10, 3));
    test::EcrireFichier(dossier / "long.KEC", Octets(300, 4));
    EXPECT_EQ(LireTable(dossier / "court.KEC", 256), Octets(10, 3));
    EXPECT_EQ(LireTable(dossier / "long.KEC", 256), Octets(256, 4));
    EXPECT_THROW(LireTable(dossier / "absent.KEC", 256), EOuvertureFichier);
}

// A read that fails (a disk that gives an input-output error; /proc/self/mem
// gives one at its start) raises the read error naming the file. The tables
// read before stay applied, the failing one keeps its entries whole.
TEST(LireTableTest, AFailedReadRaisesTheReadErrorAndLeavesItsTableAsItWas)
{
    test::DossierTemporaire dossier;
    TKRVGrille source;
    source.Sauver(dossier.Chemin(), "set");
    std::filesystem::remove(dossier / "set.KPR");
    std::filesystem::create_symlink("/proc/self/mem", dossier / "set.KPR");

    TKRVGrille grille;
    const Octets permutations = PermutationsDe(grille);
    try {
        grille.Charger(dossier.Chemin(), "set");
        FAIL() << "no error";
    } catch (const ELectureFichier& e) {
        EXPECT_STREQ(
            e.what(),
            ("Impossible de lire le fichier \"" + dossier / "set.KPR" + "\". Erreur d'entrée-sortie.").c_str());
    }
    EXPECT_EQ(CasesDe(grille), CasesDe(source));
    EXPECT_EQ(EchangeDe(grille), EchangeDe(source));
    EXPECT_EQ(PermutationsDe(grille), permutations);
}

} // namespace
} // namespace noxkrv
