/*
 * Checks the French progress line: share done, speed in millions of bytes per second with a
 * decimal comma, and time left, each part dropped when it cannot be worked out.
 */
#include <gtest/gtest.h>

#include "run/TexteProgression.hpp"

namespace noxkrv {
namespace {

// One case: `nom` becomes the test's name through the lambda below; `fait` and `total` are bytes,
// `secondes` the time spent so far.
struct Cas {
    const char* nom;
    const char* operation;
    std::uint64_t fait, total;
    double secondes;
    const char* texte;
};

class TexteProgressionTest : public ::testing::TestWithParam<Cas> {};

TEST_P(TexteProgressionTest, SaysShareSpeedAndTimeLeftInFrench)
{
    const Cas& c = GetParam();
    EXPECT_EQ(TexteProgression(c.operation, c.fait, c.total, c.secondes), c.texte);
}

// Time left is the bytes left over the speed: in "minutes", 199,000,000 bytes at 1,000,000 a
// second is 199 s, shown as 3 min 19 s; in "heures", 3999 s shows as 1 h 06 min, its seconds
// dropped; in "secondes", 38.5 of 500 is 7.7 %, shown as 7.
INSTANTIATE_TEST_SUITE_P(Cas, TexteProgressionTest,
                         ::testing::Values(Cas {"secondes", "Chiffrement", 38'500'000, 500'000'000, 1.0,
                                                "Chiffrement : 7 % — 38,5 Mo/s — reste 12 s"},
                                           Cas {"minutes", "Déchiffrement", 1'000'000, 200'000'000, 1.0,
                                                "Déchiffrement : 0 % — 1,0 Mo/s — reste 3 min 19 s"},
                                           Cas {"heures", "Chiffrement", 1'000'000, 4'000'000'000, 1.0,
                                                "Chiffrement : 0 % — 1,0 Mo/s — reste 1 h 06 min"},
                                           Cas {"fini", "Chiffrement", 42'000'000, 42'000'000, 2.0,
                                                "Chiffrement : 100 % — 21,0 Mo/s — reste 0 s"},
                                           Cas {"rien_encore", "Chiffrement", 0, 100, 0.6, "Chiffrement : 0 %"},
                                           Cas {"taille_inconnue", "Déchiffrement", 12'345'678, 0, 2.0,
                                                "Déchiffrement : 12,3 Mo — 6,2 Mo/s"},
                                           Cas {"rapide", "Chiffrement", 1'234'500'000, 2'469'000'000, 1.0,
                                                "Chiffrement : 50 % — 1234,5 Mo/s — reste 1 s"}),
                         [](const ::testing::TestParamInfo<Cas>& cas) { return std::string(cas.param.nom); });

// 1 of 3 gives 33, not 33.3; 150 of 100 is held at 100; a total of 0 gives -1.
TEST(PourcentageTest, IsMinusOneForAnUnknownSizeAndNeverAbove100)
{
    EXPECT_EQ(Pourcentage(5, 0), -1);
    EXPECT_EQ(Pourcentage(150, 100), 100);
    EXPECT_EQ(Pourcentage(1, 3), 33);
}

} // namespace
} // namespace noxkrv
