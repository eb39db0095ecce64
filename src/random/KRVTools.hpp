#pragma once
// What every part of the cipher shares: the process's random generator, the
// bounded draw through which every random choice goes, the cipher's own
// exception and the block type.
#include <cstdint>
#include <vector>

#include "platform/Exception.hpp"
#include "random/IARand.hpp"

namespace noxkrv {

// The process's one generator, created and seeded from the system's state
// before main() runs, zeroed and freed at exit.
extern TIARand* GenerateurGlobal;

// A value from 0 to min(borne, 256) - 1, from exactly one draw of the global
// generator (a remainder: no draw is rejected, so the order of draws is the
// same on every implementation). `borne` must be at least 1.
inline std::uint8_t Aleatoire(std::uint16_t borne)
{
    const std::uint32_t b = borne > 256 ? 256u : borne;
    return static_cast<std::uint8_t>(GenerateurGlobal->Next() % b);
}

// Errors of the grid set.
class EKRVException : public Exception {
public:
    using Exception::Exception;
};

// One cipher block, 2 to 4 grid values.
using TBlocChiffre = std::vector<std::uint8_t>;

} // namespace noxkrv
