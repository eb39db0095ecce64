/*
 * Checks the grid geometry functions against hand-worked cases on a line of sixteen that wraps
 * round: the circular distance between two indices, the centre and spread of four coordinates on
 * one axis, and each block-shape recogniser. Co turns two arrays of four ints into the
 * TCoordonnees these functions take, and the spread and recogniser tests build their input through
 * it. The recogniser cases run as one parameterised test, each naming the function it calls,
 * whether it should accept, and the cell it should point to.
 */
#include <gtest/gtest.h>

#include "grid/Geometrie.hpp"

namespace noxkrv {
namespace {

namespace D = geometrie;

// The expected distance is the smaller of the plain difference and sixteen minus it: 1 and 10
// differ by 9, so 16 - 9 = 7; 14 and 2 differ by 12, giving 4. Pairs such as 3,5 and 5,3 are
// listed both ways to hold the result symmetric.
TEST(DistanceTest, IsTheCircularDistanceOnALineOfSixteen)
{
    struct Cas {
        int a, b, d;
    };
    for (const Cas& c :
         {Cas {0, 0, 0}, {3, 5, 2}, {5, 3, 2}, {0, 15, 1}, {15, 0, 1}, {0, 8, 8}, {1, 10, 7}, {14, 2, 4}})
        EXPECT_EQ(D::Distance(static_cast<std::uint8_t>(c.a), static_cast<std::uint8_t>(c.b)), c.d)
            << c.a << "," << c.b;
}

// Each int is narrowed to a byte without a range check, so the cases keep their values between 0
// and 15.
TCoordonnees Co(std::array<int, 4> lignes, std::array<int, 4> colonnes)
{
    TCoordonnees co {};
    for (int i = 0; i < 4; ++i) {
        co.Lignes[i] = static_cast<std::uint8_t>(lignes[i]);
        co.Colonnes[i] = static_cast<std::uint8_t>(colonnes[i]);
    }
    return co;
}

TEST(EtalementTest, CentreAndSpreadFollowTheWrapAndLargestRules)
{
    struct Cas {
        std::array<int, 4> v;
        int centre, etalement;
    };
    const Cas cas[] = {
        {{1, 2, 14, 15}, 0, 4},                        // sum 32 + 2 x 16 = 64
        {{0, 1, 13, 14}, 15, 4},                       // sum 28 + 2 x 16 = 60
        {{4, 0, 0, 0}, 1, 4},                          // distances 3, 1, 1, 1
        {{5, 5, 5, 5}, 5, 0},    {{3, 4, 6, 7}, 5, 4}, // no wrap: distances 2, 1, 1, 2
        {{0, 4, 0, 4}, 2, 4},                          // four equal distances: the second largest counts the ties
        {{15, 15, 0, 0}, 15, 2},                       // sum 30 + 2 x 16 = 62
        {{1, 14, 1, 14}, 15, 4},                       // sum 30 + 2 x 16 = 62: distances 2, 1, 2, 1
    };
    for (const Cas& c : cas) {
        for (TAxe axe : {TAxe::Lignes, TAxe::Colonnes}) {
            // Each case runs once on rows and once on columns with the other axis held at 9, so
            // both axes must give the same centre and spread for the same four values.
            const TCoordonnees co = axe == TAxe::Lignes ? Co(c.v, {9, 9, 9, 9}) : Co({9, 9, 9, 9}, c.v);
            // 99 lies outside 0 to 15, so a call that never writes the centre fails the check
            // below.
            std::uint8_t centre = 99;
            EXPECT_EQ(D::Etalement(co, axe, centre), c.etalement) << c.v[0] << c.v[1] << c.v[2] << c.v[3];
            EXPECT_EQ(centre, c.centre) << c.v[0] << c.v[1] << c.v[2] << c.v[3];
        }
    }
}

using Recogniseur = bool (*)(TCoordonnees, std::uint8_t&, std::uint8_t&);

// Unused slots of lignes and colonnes are left at 0, and ligne and colonne are only read when
// accepte is true.
struct CasReconnaissance {
    const char* nom;
    Recogniseur recogniseur;
    std::array<int, 4> lignes, colonnes;
    bool accepte;
    int ligne, colonne;
};

class RecognisersTest : public ::testing::TestWithParam<CasReconnaissance> {};

TEST_P(RecognisersTest, AcceptAndPointAsTheRulesSay)
{
    const CasReconnaissance& c = GetParam();
    // Preset to 99 so a recogniser that accepts without writing the cell it points to is caught.
    std::uint8_t ligne = 99, colonne = 99;
    // ASSERT ends the case on a wrong verdict, so the cell is never compared after a wrong accept
    // or refusal.
    ASSERT_EQ(c.recogniseur(Co(c.lignes, c.colonnes), ligne, colonne), c.accepte);
    if (c.accepte) {
        EXPECT_EQ(ligne, c.ligne);
        EXPECT_EQ(colonne, c.colonne);
    }
}

// Each case's nom becomes the test's name, so the names must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Regles, RecognisersTest,
    ::testing::Values(
        CasReconnaissance {"CroixAnyTwoCellsOffLine", &D::EstCroix, {3, 9, 0, 0}, {5, 2, 0, 0}, true, 3, 2},
        CasReconnaissance {"CroixNotOnOneRow", &D::EstCroix, {3, 3, 0, 0}, {5, 2, 0, 0}, false, 0, 0},
        CasReconnaissance {"EncadreAlongRow", &D::EstEncadre, {4, 4, 0, 0}, {7, 5, 0, 0}, true, 4, 6},
        CasReconnaissance {"EncadreOnTheWrapRows1And15", &D::EstEncadre, {1, 15, 0, 0}, {6, 6, 0, 0}, true, 0, 6},
        CasReconnaissance {"EncadreOnTheWrapRows15And1", &D::EstEncadre, {15, 1, 0, 0}, {6, 6, 0, 0}, true, 0, 6},
        CasReconnaissance {"EncadreNotAtDistanceOne", &D::EstEncadre, {4, 4, 0, 0}, {7, 6, 0, 0}, false, 0, 0},
        CasReconnaissance {"SuiteOnTheWrap", &D::EstSuite, {2, 2, 2, 0}, {15, 0, 1, 0}, true, 2, 15},
        CasReconnaissance {"SuiteBackwards", &D::EstSuite, {2, 2, 2, 0}, {5, 4, 3, 0}, true, 2, 5},
        CasReconnaissance {"SuiteTurningBack", &D::EstSuite, {2, 2, 2, 0}, {5, 6, 5, 0}, true, 2, 5},
        CasReconnaissance {"SuiteAlongColumn", &D::EstSuite, {14, 15, 0, 0}, {3, 3, 3, 0}, true, 14, 3},
        CasReconnaissance {"SuiteNeedsDistanceOne", &D::EstSuite, {2, 2, 2, 0}, {5, 7, 8, 0}, false, 0, 0},
        CasReconnaissance {"DoubleCroixRowPairFirst", &D::EstDoubleCroix, {6, 6, 9, 10}, {2, 3, 0, 0}, true, 6, 0},
        CasReconnaissance {"DoubleCroixColumnPairFirst", &D::EstDoubleCroix, {8, 9, 2, 2}, {4, 4, 10, 11}, true, 2, 4},
        CasReconnaissance {
            "DoubleCroixNotOnThePlainLine", &D::EstDoubleCroix, {6, 6, 6, 7}, {2, 3, 0, 0}, false, 0, 0},
        CasReconnaissance {
            "DoubleEncadreAtColumnZero", &D::EstDoubleEncadre, {5, 5, 5, 5}, {15, 14, 1, 2}, true, 5, 0},
        CasReconnaissance {
            "DoubleEncadreAtColumnFifteen", &D::EstDoubleEncadre, {5, 5, 5, 5}, {0, 1, 14, 13}, true, 5, 15},
        CasReconnaissance {"DoubleEncadreAlongColumn", &D::EstDoubleEncadre, {9, 10, 6, 7}, {3, 3, 3, 3}, true, 8, 3},
        CasReconnaissance {
            "DoubleEncadreThreeTimesOneCell", &D::EstDoubleEncadre, {7, 7, 7, 7}, {4, 0, 0, 0}, true, 7, 1},
        // Rows 4, 4, 0, 0 of one column spread 4; r0 = r1 picks the row r0,
        // not the centre 2 of the rows.
        CasReconnaissance {
            "DoubleEncadreChoosesByRowZeroEqualsRowOne", &D::EstDoubleEncadre, {4, 4, 0, 0}, {7, 7, 7, 7}, true, 4, 7},
        CasReconnaissance {
            "DoubleEncadreOneCellFourTimes", &D::EstDoubleEncadre, {7, 7, 7, 7}, {2, 2, 2, 2}, false, 0, 0}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
} // namespace noxkrv
