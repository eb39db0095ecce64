// The AVX-512 kernel's draws, from tables of a batch's blocks, against the
// one-by-one draws: the same blocks and the generator left in the same state, from
// every kind of start (a fresh batch, one nearly used up, one used up) and
// across many batches, slice after slice as the drawing thread takes them.
// Some thousands of blocks meet every kind, and the DoubleEncadre that goes
// the one-by-one way (one block in eighty).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "encrypt/TirageBlocs.hpp"
#include "noyau/Noyau.hpp"
#include "noyau/TirageAvx512.hpp"
#include "random/IARand.hpp"

namespace noxkrv {
namespace {

struct Depart {
    std::uint32_t Graine;
    int Deja; // draws taken through Next() before the stream starts
};

class TirageAvx512Test : public ::testing::TestWithParam<Depart> {};

void Semer(TIARand& generateur, const Depart& depart)
{
    generateur.Clear();
    generateur.AddInteger(depart.Graine);
    generateur.Init();
    for (int i = 0; i < depart.Deja; ++i)
        generateur.Next();
}

// Draws `tranches` slices of `blocs` blocks from one stream.
std::vector<codage::TBlocTire> Tirer(TIARand& generateur, codage::TTirerBlocs tirer, int tranches, std::size_t blocs)
{
    std::vector<codage::TBlocTire> tires(static_cast<std::size_t>(tranches) * blocs);
    FluxTirages flux(generateur);
    for (int t = 0; t < tranches; ++t)
        tirer(flux, tires.data() + static_cast<std::size_t>(t) * blocs, blocs);
    return tires;
}

TEST_P(TirageAvx512Test, DrawsTheSameBlocksAndLeavesTheSameState)
{
    if (!NoyauDisponible(TNoyau::Avx512))
        GTEST_SKIP() << "this processor has no AVX-512 VBMI";
    TIARand unParUn, parTable;
    Semer(unParUn, GetParam());
    Semer(parTable, GetParam());
    for (const std::size_t blocs : {std::size_t {1}, std::size_t {3}, std::size_t {1000}}) {
        EXPECT_EQ(Tirer(parTable, noyau_avx512::TirerBlocs, 7, blocs), Tirer(unParUn, codage::TirerBlocs, 7, blocs)) << blocs;
        EXPECT_EQ(parTable.Remaining, unParUn.Remaining);
        EXPECT_EQ(parTable.Accumulator, unParUn.Accumulator);
        EXPECT_EQ(std::memcmp(parTable.Results, unParUn.Results, sizeof unParUn.Results), 0);
        EXPECT_EQ(std::memcmp(parTable.Memory, unParUn.Memory, sizeof unParUn.Memory), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Departs, TirageAvx512Test,
                         ::testing::Values(Depart {1, 0}, Depart {2, 250}, Depart {3, 252}, Depart {4, 256},
                                           Depart {5, 100}));

} // namespace
} // namespace noxkrv
