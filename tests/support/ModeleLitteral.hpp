#pragma once
// The state step written as plainly as it can be: the first cell that holds
// a value, 8-bit index arithmetic, one swap at a time. The engine must match
// it on any grid and any tables, valid or not. Header only and free of any test
// framework, so that the fuzz targets use it as their oracle too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "grid/Geometrie.hpp"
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

    // -1 when no cell holds v: the first cell in scan order that holds it.
    // On a permutation each value has one cell, so an index of where each
    // value sits gives the scan's answer in one lookup; on any other grid
    // the model scans.
    int Position(std::uint8_t v) const
    {
        Indexer();
        if (permutation_)
            return ou_[v];
        for (int p = 0; p < 256; ++p)
            if (cases[p] == v)
                return p;
        return -1;
    }
    std::uint8_t Index(const TSegment& s, std::uint8_t k) const { return geometrie::IndexSegment(s, k); }
    // Only on a grid that holds v.
    void Evoluer(std::uint8_t v)
    {
        Echanger(Position(v), echange[v]); // Position brings the index up to date
        const TPermutation& r = liste[v];
        for (int k = 0; k < r.Longueur; ++k)
            Echanger(Index(r.Segments[0], static_cast<std::uint8_t>(k)),
                     Index(r.Segments[1], static_cast<std::uint8_t>(k)));
    }

    // One swap of two cells, the index following it; the index must be up
    // to date. A swap keeps a permutation one and any other grid not one.
    void Echanger(int a, int b)
    {
        std::swap(cases[a], cases[b]);
        std::swap(indexees_[a], indexees_[b]);
        ou_[indexees_[a]] = static_cast<std::uint8_t>(a);
        ou_[indexees_[b]] = static_cast<std::uint8_t>(b);
    }

    // The index is made again whenever the cells are not those it was made
    // from: the cells are public, and the tests set them directly.
    void Indexer() const
    {
        if (indexees_ == cases)
            return;
        indexees_ = cases;
        bool vu[256] = {};
        permutation_ = true;
        for (int p = 255; p >= 0; --p) { // the first cell of a value wins
            permutation_ = permutation_ && !vu[cases[p]];
            vu[cases[p]] = true;
            ou_[cases[p]] = static_cast<std::uint8_t>(p);
        }
    }
    mutable std::array<std::uint8_t, 256> indexees_ {}; // the cells the index was made from
    mutable std::array<std::uint8_t, 256> ou_ {};
    mutable bool permutation_ = false;
};

} // namespace noxkrv::test
