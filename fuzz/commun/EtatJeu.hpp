#pragma once
// A grid set as it stands: its cells and its two tables, byte for byte. The
// targets compare the sets that engines end on, and a run of a target's
// engine work on another state-step kernel must end on the same ones.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "grid/KRVGrille.hpp"

namespace noxkrv::fuzz {

struct EtatJeu {
    std::array<std::uint8_t, 256> Cases {};
    std::array<std::uint8_t, 256> Echange {};
    std::array<std::uint8_t, sizeof(TPermutation) * 256> Permutations {};

    static EtatJeu De(const TKRVGrille& grille)
    {
        EtatJeu e;
        std::copy(std::begin(grille.Cases()), std::end(grille.Cases()), e.Cases.begin());
        std::memcpy(e.Echange.data(), grille.Echange->Table, e.Echange.size());
        std::memcpy(e.Permutations.data(), grille.Permutations->Liste, e.Permutations.size());
        return e;
    }

    // Puts this set back into a grid, as if it had been drawn there.
    void Remettre(TKRVGrille& grille) const
    {
        grille.DefinirCases(Cases.data(), Cases.size());
        std::memcpy(grille.Echange->Table, Echange.data(), Echange.size());
        std::memcpy(grille.Permutations->Liste, Permutations.data(), Permutations.size());
    }

    bool operator==(const EtatJeu&) const = default;
};

} // namespace noxkrv::fuzz
