#pragma once
// Encryption as first described: one ChiffrerOctet per plain byte, its block
// written whole. Gives the cipher stream and where each block ends, which
// the targets compare with the engine's buffered ChiffrerFlux and use to
// know which plain bytes a damaged stream must still give back. Beside it,
// the engine's ChiffrerFlux itself over in-memory files.
#include <cstdint>
#include <span>
#include <vector>

#include "encrypt/KRVChiffre.hpp"

namespace noxkrv::fuzz {

struct Chiffrement {
    std::vector<std::uint8_t> Chiffre;
    std::vector<std::size_t> FinsDeBlocs; // FinsDeBlocs[i]: end of the block of plain byte i
};

Chiffrement ChiffrerOctetParOctet(TKRVChiffre& moteur, std::span<const std::uint8_t> clair);

// The engine's ChiffrerFlux over in-memory files: the cipher it writes.
std::vector<std::uint8_t> ChiffrerParLeMoteur(TKRVChiffre& moteur, std::span<const std::uint8_t> clair);

} // namespace noxkrv::fuzz
