#pragma once
// The permutation schedule of a grid set: for every byte value, two line
// segments of the grid whose cells the state step swaps pairwise.
#include <cstdint>
#include <span>
#include <string>

#include "grid/SansTirage.hpp"

namespace noxkrv {

#pragma pack(push, 1)
struct TSegment {
    std::uint8_t Sens;  // 0: along a row, 1: along a column, other: cell 0
    std::uint8_t Ligne; // the row or column
    std::uint8_t Debut; // first cell along the line
};

struct TPermutation {
    TSegment Segments[2];
    std::uint8_t Longueur; // cells in each segment, so swaps
};
#pragma pack(pop)
static_assert(sizeof(TSegment) == 3 && sizeof(TPermutation) == 7, "the .KPR file is these records back to back");

class TKRVPermutations {
public:
    TKRVPermutations();                    // Generer
    explicit TKRVPermutations(SansTirage); // every record zero

    TPermutation Lire(std::uint8_t valeur) const { return Liste[valeur]; }
    void Generer();
    // File: dossier + nom + ".KPR", exactly the 1792 bytes of Liste.
    void Charger(const std::string& dossier, const std::string& nom);
    // The bytes of a .KPR file, however they were read: a short schedule
    // replaces only the leading bytes, bytes past 1792 are ignored.
    void Appliquer(std::span<const std::uint8_t> octets);
    void Sauver(const std::string& dossier, const std::string& nom) const;

    // A loaded record is not validated: any byte values are used as the grid
    // says (see TKRVGrille::IndexSegment).
    TPermutation Liste[256];
};

} // namespace noxkrv
