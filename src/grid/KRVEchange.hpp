#pragma once
// The exchange table of a grid set: for every byte value, the grid position
// to which the state step moves that value.
#include <cstdint>
#include <span>
#include <string>

#include "grid/SansTirage.hpp"

namespace noxkrv {

class TKRVEchange {
public:
    TKRVEchange();                    // the identity, shuffled
    explicit TKRVEchange(SansTirage); // the identity

    std::uint8_t Partenaire(std::uint8_t valeur) const { return Table[valeur]; }
    void Initialiser();
    void Melanger();
    // File: dossier + nom + ".KEC", exactly the 256 bytes of Table.
    void Charger(const std::string& dossier, const std::string& nom);
    // The bytes of a .KEC file, however they were read: a short table
    // replaces only the leading entries, bytes past 256 are ignored.
    void Appliquer(std::span<const std::uint8_t> octets);
    void Sauver(const std::string& dossier, const std::string& nom) const;

    // Entry v is a position. A loaded table is taken as it comes, even when
    // it is not a permutation: every byte is a valid position.
    std::uint8_t Table[256];
};

} // namespace noxkrv
