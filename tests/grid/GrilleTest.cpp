#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>

#include "grid/KRVGrille.hpp"
#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"
#include "support/ModeleLitteral.hpp"

namespace noxkrv {
namespace {

using test::MessageDe;

using Cases = std::array<std::uint8_t, 256>;

Cases Identite()
{
    Cases c;
    std::iota(c.begin(), c.end(), 0);
    return c;
}

Cases CopieDe(const TKRVGrille& g)
{
    Cases c;
    std::copy(std::begin(g.Cases()), std::end(g.Cases()), c.begin());
    return c;
}

using test::ModeleLitteral;

class GrilleTest : public ::testing::Test {
protected:
    void SetUp() override { test::SemerGenerateur(2024); }

    // Gives value v one record of two segments, and makes its exchange entry
    // its own position so that only Permuter moves cells.
    void SeulementPermuter(std::uint8_t v, TSegment s0, TSegment s1, std::uint8_t longueur)
    {
        grille.Permutations->Liste[v] = TPermutation {{s0, s1}, longueur};
        grille.Echange->Table[v] = static_cast<std::uint8_t>(grille.Position(v));
    }

    TKRVGrille grille;
};

TEST_F(GrilleTest, FreshGridIsValidAndCoordinatesPointBackAtEveryValue)
{
    EXPECT_FALSE(grille.Securise);
    grille.Verifier();
    for (int v = 0; v < 256; ++v) {
        const std::uint16_t rc = grille.Coordonnees(static_cast<std::uint8_t>(v));
        const auto ligne = static_cast<std::uint8_t>(rc & 0xFF);
        const auto colonne = static_cast<std::uint8_t>(rc >> 8);
        ASSERT_LE(ligne, 15);
        ASSERT_LE(colonne, 15);
        ASSERT_EQ(grille.Cellule(ligne, colonne), v);
    }
}

TEST_F(GrilleTest, VerifierListsMissingAndRepeatedValues)
{
    Cases c = Identite();
    c[0x10] = 0x03;
    c[0x20] = 0x03;
    c[0x30] = 0x31;
    grille.DefinirCases(c.data(), c.size());
    EXPECT_EQ(MessageDe([&] { grille.Verifier(); }),
              "La grille n'est plus valide\r\n\r\nManquent = 10 20 30\r\nDoublons = 03 03 31");
}

TEST_F(GrilleTest, PositionOfAnAbsentValueFails)
{
    Cases c = Identite();
    c[0] = 1;
    grille.DefinirCases(c.data(), c.size());
    EXPECT_EQ(MessageDe([&] { grille.Position(0); }), "La valeur cherchée n'est pas dans la grille");
    EXPECT_EQ(grille.Position(1), 0) << "first position in scan order";
}

TEST_F(GrilleTest, OverlappingSegmentsOnRowZeroRotateItsCells)
{
    Cases c = Identite();
    c[0] = 1;
    c[1] = 2;
    c[2] = 3;
    c[3] = 4;
    c[4] = 0;
    grille.DefinirCases(c.data(), c.size());
    grille.Permutations->Liste[9] = TPermutation {{{0, 0, 0}, {0, 0, 1}}, 3};
    grille.Permuter(9);
    const Cases apres = CopieDe(grille);
    EXPECT_EQ((std::array<int, 4> {apres[0], apres[1], apres[2], apres[3]}), (std::array<int, 4> {2, 3, 4, 1}));
}

TEST_F(GrilleTest, IdenticalSegmentsOrZeroLengthChangeNothing)
{
    const Cases avant = CopieDe(grille);
    grille.Permutations->Liste[1] = TPermutation {{{1, 4, 2}, {1, 4, 2}}, 9};
    grille.Permutations->Liste[2] = TPermutation {{{0, 4, 2}, {1, 7, 0}}, 0};
    grille.Permuter(1);
    grille.Permuter(2);
    EXPECT_EQ(CopieDe(grille), avant);
}

TEST_F(GrilleTest, IndexSegmentWrapsAsEightBitArithmetic)
{
    struct Cas {
        TSegment s;
        std::uint8_t k;
        std::uint8_t position;
    };
    const Cas cas[] = {
        {{0, 3, 14}, 3, 3 * 16 + 17},       // a row runs on into the next row
        {{1, 3, 14}, 3, 1 * 16 + 3},        // a column wraps to its own top
        {{0, 15, 15}, 1, 0},                // from position 255 to 0
        {{0, 200, 0}, 0, (200 * 16) % 256}, // a Ligne beyond the grid
        {{1, 200, 250}, 10, (4 * 16 + 200) % 256},
        {{2, 5, 5}, 7, 0}, // any other Sens is cell 0
        {{7, 0, 0}, 200, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TKRVGrille::IndexSegment(c.s, c.k), c.position)
            << int(c.s.Sens) << "," << int(c.s.Ligne) << "," << int(c.s.Debut) << " k=" << int(c.k);
}

TEST_F(GrilleTest, ExchangeToItsOwnPositionMovesNothing)
{
    const Cases avant = CopieDe(grille);
    SeulementPermuter(77, {0, 0, 0}, {0, 0, 0}, 0);
    grille.Evoluer(77);
    EXPECT_EQ(CopieDe(grille), avant);
}

// The grid's forms of the state step: the literal one, and the two that the
// portable kernel's loops take on a permutation, once the walks are
// prepared, where the value is known to sit.
struct FormePas {
    const char* Nom;
    bool Preparer;
    std::function<void(TKRVGrille&, std::uint8_t)> Evoluer;
};

const FormePas FormesPas[] = {
    {"Evoluer", false, [](TKRVGrille& g, std::uint8_t v) { g.Evoluer(v); }},
    {"EvoluerEnPosition", true, [](TKRVGrille& g, std::uint8_t v) { g.EvoluerEnPosition(v, g.PositionConnue(v)); }},
    {"EvoluerEnPositionParMots", true,
     [](TKRVGrille& g, std::uint8_t v) { g.EvoluerEnPositionParMots(v, g.PositionConnue(v)); }},
};

TEST_F(GrilleTest, StepMatchesTheLiteralModelOnAnyTables)
{
    // Records with any bytes: Sens 0..7, Ligne and Debut up to 255,
    // Longueur 0, 1 to 16 (in groups of four and in part-filled ones) and
    // past 16 up to 255. The exchange table is not a permutation.
    for (int v = 0; v < 256; ++v) {
        grille.Echange->Table[v] = Aleatoire(256);
        TPermutation& r = grille.Permutations->Liste[v];
        r.Longueur = v % 17 == 0 ? 255 : (v % 19 == 0 ? 0 : (v % 2 == 0 ? Aleatoire(17) : Aleatoire(256)));
        for (TSegment& s : r.Segments)
            s = {static_cast<std::uint8_t>(Aleatoire(8)), Aleatoire(256), Aleatoire(256)};
    }
    const Cases depart = CopieDe(grille);

    for (const FormePas& forme : FormesPas) {
        SCOPED_TRACE(forme.Nom);
        grille.DefinirCases(depart.data(), depart.size());
        ModeleLitteral modele = ModeleLitteral::De(grille);
        if (forme.Preparer)
            grille.PreparerParcours();
        grille.Securise = true; // swaps only: a valid grid stays valid
        test::SemerGenerateur(7);
        for (int i = 0; i < 20000; ++i) {
            const std::uint8_t v = Aleatoire(256);
            forme.Evoluer(grille, v);
            modele.Evoluer(v);
            ASSERT_EQ(CopieDe(grille), modele.cases) << "step " << i;
            ASSERT_EQ(grille.Position(v), modele.Position(v));
        }
    }
}

TEST_F(GrilleTest, IndexedPositionMatchesTheScanOnInvalidGrids)
{
    Cases c = Identite();
    for (int p = 0; p < 256; p += 3)
        c[p] = static_cast<std::uint8_t>(p / 7); // duplicates and holes
    grille.DefinirCases(c.data(), c.size());
    ModeleLitteral modele {};
    modele.cases = c;
    for (int v = 0; v < 256; ++v) {
        const int attendu = modele.Position(static_cast<std::uint8_t>(v));
        if (attendu < 0)
            EXPECT_THROW(grille.Position(static_cast<std::uint8_t>(v)), EKRVException);
        else
            EXPECT_EQ(grille.Position(static_cast<std::uint8_t>(v)), attendu) << v;
    }
    // Swaps keep it invalid and keep the answers those of the scan.
    grille.Echanger(0, 200);
    modele.cases = CopieDe(grille);
    EXPECT_EQ(grille.Position(0), modele.Position(0));
}

TEST_F(GrilleTest, SecureStepFailsAfterTheWholeStepOnAnInvalidGrid)
{
    Cases c = Identite();
    c[5] = 6;
    grille.DefinirCases(c.data(), c.size());
    grille.Securise = true;
    EXPECT_THROW(grille.Evoluer(6), EKRVException);
}

} // namespace
} // namespace noxkrv

namespace noxkrv {
namespace {

// The step reuses what it worked out from a schedule record only while the
// record's bytes are unchanged: a record replaced between two steps is
// followed at once.
TEST_F(GrilleTest, AReplacedScheduleRecordIsFollowedAtTheNextStep)
{
    Cases c = Identite();
    grille.DefinirCases(c.data(), c.size());
    SeulementPermuter(5, {0, 0, 0}, {0, 0, 1}, 1); // swaps cells 0 and 1
    grille.Evoluer(5);
    EXPECT_EQ(CopieDe(grille)[0], 1);
    SeulementPermuter(5, {1, 0, 0}, {1, 0, 1}, 1); // now cells 0 and 16
    grille.Evoluer(5);
    const Cases apres = CopieDe(grille);
    EXPECT_EQ(apres[0], 16);
    EXPECT_EQ(apres[16], 1);
}

} // namespace
} // namespace noxkrv
