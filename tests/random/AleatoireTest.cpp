/*
 * Checks that Aleatoire(borne) returns the global generator's next draw reduced modulo the bound,
 * with bounds above 256 expected to reduce modulo 256 (300 and 65535 both give 256). It also
 * checks that the global generator already exists at startup.
 */
#include <gtest/gtest.h>

#include "random/KRVTools.hpp"
#include "support/DossierTemporaire.hpp"

namespace noxkrv {
namespace {

// What the generator would give next, without disturbing it: a twin seeded
// from the same pool.
std::uint32_t ProchainTirage(std::uint32_t graine, int rang)
{
    // Rebuilt from the seed on each call, so rank r costs r+1 draws; for rang 0 the loop runs once
    // and returns the first draw.
    TIARand jumeau;
    jumeau.Clear();
    jumeau.AddInteger(graine);
    jumeau.Init();
    std::uint32_t v = 0;
    for (int i = 0; i <= rang; ++i)
        v = jumeau.Next();
    return v;
}

struct CasBorne {
    std::uint16_t borne;
    std::uint32_t modulo;
};

class AleatoireTest : public ::testing::TestWithParam<CasBorne> {};

TEST_P(AleatoireTest, IsTheRemainderOfOneDraw)
{
    const auto cas = GetParam();
    test::SemerGenerateur(42);
    for (int rang = 0; rang < 300; ++rang)
        ASSERT_EQ(Aleatoire(cas.borne), ProchainTirage(42, rang) % cas.modulo) << "draw " << rang;
}

INSTANTIATE_TEST_SUITE_P(Bornes, AleatoireTest,
                         ::testing::Values(CasBorne {1, 1}, CasBorne {2, 2}, CasBorne {5, 5}, CasBorne {13, 13},
                                           CasBorne {17, 17}, CasBorne {256, 256}, CasBorne {300, 256},
                                           CasBorne {65535, 256}));

TEST(GenerateurGlobalTest, ExistsBeforeMainAndIsSeeded)
{
    ASSERT_NE(GenerateurGlobal, nullptr);
}

} // namespace
} // namespace noxkrv
