// Known answers of the IA generator. The vectors were computed independently
// from the published description of the algorithm (seed pool, Init's two
// passes, batches handed out from the last result down).
#include <gtest/gtest.h>

#include <cstring>

#include "random/IARand.hpp"

namespace noxkrv {
namespace {

class IARandTest : public ::testing::Test {
protected:
    TIARand generateur; // seeded from the system; each test clears it first
};

TEST_F(IARandTest, ZeroSeedGivesKnownFirstValues)
{
    generateur.Clear();
    generateur.Init();
    EXPECT_EQ(generateur.Next(), 0xF980F760u);
    EXPECT_EQ(generateur.Next(), 0xCC6A40E0u);
    EXPECT_EQ(generateur.Next(), 0xDEB8CEDDu);
    EXPECT_EQ(generateur.Next(), 0x8776511Cu);
}

TEST_F(IARandTest, CountingSeedGivesKnownAccumulatorAndFirstValue)
{
    generateur.Clear();
    for (std::uint32_t j = 0; j < 256; ++j)
        generateur.Results[j] = j;
    generateur.Init();
    EXPECT_EQ(generateur.Accumulator, 0xBF66F4C9u);
    EXPECT_EQ(generateur.Remaining, 256);
    EXPECT_EQ(generateur.Next(), 0xBF66F4C9u);
    EXPECT_EQ(generateur.Remaining, 255);
}

TEST_F(IARandTest, BatchIsHandedOutFromLastResultDownThenRenewed)
{
    generateur.Clear();
    generateur.Init();
    std::uint32_t premierLot[256];
    std::memcpy(premierLot, generateur.Results, sizeof premierLot);
    for (int i = 255; i >= 0; --i)
        ASSERT_EQ(generateur.Next(), premierLot[i]) << "call " << 256 - i;
    EXPECT_EQ(generateur.Remaining, 0);

    const std::uint32_t suivant = generateur.Next();
    EXPECT_EQ(generateur.Remaining, 255);
    EXPECT_EQ(suivant, generateur.Results[255]);
    EXPECT_EQ(suivant, generateur.Accumulator);
    EXPECT_NE(std::memcmp(premierLot, generateur.Results, sizeof premierLot), 0);
}

TEST_F(IARandTest, AddIntegerWrapsFromLastPoolByteToFirst)
{
    generateur.Clear();
    generateur.SeedIndex = 1023;
    generateur.AddInteger(0x11223344);
    EXPECT_EQ(generateur.PoolByte(1023), 0x11);
    EXPECT_EQ(generateur.PoolByte(0), 0x22);
    EXPECT_EQ(generateur.PoolByte(1), 0x33);
    EXPECT_EQ(generateur.PoolByte(2), 0x44);
    EXPECT_EQ(generateur.SeedIndex, 3);
    // The pool overlays the words little-endian.
    EXPECT_EQ(generateur.Results[255], 0x11000000u);
    EXPECT_EQ(generateur.Results[0], 0x00443322u);
}

TEST_F(IARandTest, AddByteAddsModulo256)
{
    generateur.Clear();
    generateur.AddByte(0xFF);
    generateur.SeedIndex = 0;
    generateur.AddByte(0x01);
    EXPECT_EQ(generateur.PoolByte(0), 0x00);
    EXPECT_EQ(generateur.SeedIndex, 1);
}

TEST_F(IARandTest, AddBufferAddsThenZeroesTheCallersBytes)
{
    generateur.Clear();
    std::uint8_t tampon[3] = {1, 2, 3};
    generateur.AddBuffer(tampon, 0);
    EXPECT_EQ(generateur.SeedIndex, 0);
    EXPECT_EQ(tampon[0], 1);

    generateur.AddBuffer(tampon, 3);
    EXPECT_EQ(generateur.SeedIndex, 3);
    EXPECT_EQ(generateur.Results[0], 0x00030201u);
    EXPECT_EQ(tampon[0] | tampon[1] | tampon[2], 0);
}

TEST_F(IARandTest, ClearZeroesTheWholeState)
{
    generateur.Next();
    generateur.Clear();
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(generateur.Results[i], 0u);
        ASSERT_EQ(generateur.Memory[i], 0u);
    }
    EXPECT_EQ(generateur.Remaining, 0);
    EXPECT_EQ(generateur.Accumulator, 0u);
    EXPECT_EQ(generateur.SeedIndex, 0);
}

TEST(IARandSeedingTest, TwoGeneratorsSeededFromTheSystemDiffer)
{
    // The kernel's random bytes are part of every seed, so two generators
    // made in the same instant of the same process still differ.
    TIARand a, b;
    bool different = false;
    for (int i = 0; i < 4; ++i)
        different |= a.Next() != b.Next();
    EXPECT_TRUE(different);
}

} // namespace
} // namespace noxkrv
