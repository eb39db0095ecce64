#pragma once
// The state step written as plainly as it can be: a scan for every lookup,
// 8-bit index arithmetic, one swap at a time. The engine must match it on any
// grid and any tables, valid or not. Header only and free of any test
// framework, so that the fuzz targets use it as their oracle too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "grid/KRVGrille.hpp"

namespace noxkrv::test {

struct ModeleLitteral {
    std::array<std::uint8_t, 256> cases;
    std::uint8_t echange[256];
    TPermutation liste[256];

    // The model of a grid set as it stands now.
    static ModeleLitteral De(const TKRVGrille& g)
    {
        ModeleLitteral m {};
        std::copy(std::begin(g.Cases()), std::end(g.Cases()), m.cases.begin());
        std::copy(std::begin(g.Echange->Table), std::end(g.Echange->Table), m.echange);
        std::copy(std::begin(g.Permutations->Liste), std::end(g.Permutations->Liste), m.liste);
        return m;
    }

    // -1 when no cell holds v.
    int Position(std::uint8_t v) const
    {
        for (int p = 0; p < 256; ++p)
            if (cases[p] == v)
                return p;
        return -1;
    }
    std::uint8_t Index(const TSegment& s, std::uint8_t k) const
    {
        if (s.Sens == 0)
            return static_cast<std::uint8_t>((s.Ligne * 16 + s.Debut + k) % 256);
        if (s.Sens == 1)
            return static_cast<std::uint8_t>((((s.Debut + k) % 256) * 16 + s.Ligne) % 256);
        return 0;
    }
    // Only on a grid that holds v.
    void Evoluer(std::uint8_t v)
    {
        std::swap(cases[Position(v)], cases[echange[v]]);
        const TPermutation& r = liste[v];
        for (int k = 0; k < r.Longueur; ++k)
            std::swap(cases[Index(r.Segments[0], static_cast<std::uint8_t>(k))],
                      cases[Index(r.Segments[1], static_cast<std::uint8_t>(k))]);
    }
};

} // namespace noxkrv::test
