// The encoder's draw stream against the generator's own Next(): the same
// values, and the generator left in the very state Next() leaves, whatever
// the pattern of takes (across batch ends, ending exactly on one, starting
// on an empty batch).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "random/FluxTirages.hpp"
#include "random/IARand.hpp"

namespace noxkrv {
namespace {

struct Etat {
    std::uint32_t Results[256], Memory[256];
    std::int32_t Remaining;
    std::uint32_t Accumulator;
};

Etat EtatDe(const TIARand& g)
{
    Etat e;
    std::memcpy(e.Results, g.Results, sizeof e.Results);
    std::memcpy(e.Memory, g.Memory, sizeof e.Memory);
    e.Remaining = g.Remaining;
    e.Accumulator = g.Accumulator;
    return e;
}

void Semer(TIARand& g, std::uint32_t graine)
{
    g.Clear();
    g.AddInteger(graine);
    g.Init();
}

// One take of a pattern: n draws, looked at ahead then taken at once
// (n <= Reserve), or one by one through Next() (n < 0: -n draws), with
// `tours` turns of the next batch made before it.
struct Prise {
    int N;
    int Tours;
};

struct CasFlux {
    const char* Nom;
    int Deja; // draws taken through Next() before the stream starts
    std::vector<Prise> Prises;
    int Repetitions;
};

const CasFlux Cas[] = {
    {"BlocsCourants", 0, {{3, 1}, {2, 1}, {7, 1}, {4, 1}}, 200},
    {"SansAvancer", 0, {{7, 0}, {1, 0}}, 150},
    {"FinExacteDuLot", 0, {{4, 1}}, 64},              // 256 draws: ends on an empty batch
    {"DepartSurLotVide", 256, {{3, 1}, {-2, 0}}, 90}, // Remaining is 0 when it starts
    {"UnParUn", 5, {{-1, 1}, {-300, 0}, {8, 1}}, 3},
    {"Rien", 17, {}, 0},
};

class FluxTiragesTest : public ::testing::TestWithParam<CasFlux> {};

TEST_P(FluxTiragesTest, GivesTheDrawsAndLeavesTheStateOfNext)
{
    const CasFlux& cas = GetParam();
    TIARand attendu, flux;
    Semer(attendu, 99);
    Semer(flux, 99);
    for (int i = 0; i < cas.Deja; ++i) {
        attendu.Next();
        flux.Next();
    }
    {
        FluxTirages fluxTirages(flux);
        CurseurTirages tirages(fluxTirages);
        for (int r = 0; r < cas.Repetitions; ++r)
            for (const Prise& prise : cas.Prises) {
                for (int t = 0; t < prise.Tours; ++t)
                    tirages.Avancer();
                if (prise.N < 0) {
                    for (int k = 0; k < -prise.N; ++k)
                        ASSERT_EQ(tirages.Next(), attendu.Next()) << "take " << r;
                    continue;
                }
                tirages.Preparer();
                for (int k = 0; k < prise.N; ++k)
                    ASSERT_EQ(tirages.Devant(k), attendu.Next()) << "take " << r << ", draw " << k;
                tirages.Prendre(prise.N);
            }
    }
    const Etat a = EtatDe(attendu), f = EtatDe(flux);
    EXPECT_EQ(f.Remaining, a.Remaining);
    EXPECT_EQ(f.Accumulator, a.Accumulator);
    EXPECT_EQ(std::memcmp(f.Results, a.Results, sizeof a.Results), 0);
    EXPECT_EQ(std::memcmp(f.Memory, a.Memory, sizeof a.Memory), 0);
    EXPECT_EQ(flux.Next(), attendu.Next());
}

std::string NomCas(const ::testing::TestParamInfo<CasFlux>& info)
{
    return info.param.Nom;
}

INSTANTIATE_TEST_SUITE_P(Prises, FluxTiragesTest, ::testing::ValuesIn(Cas), NomCas);

} // namespace
} // namespace noxkrv
