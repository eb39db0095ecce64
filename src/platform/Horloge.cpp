/*
 * Reads the monotonic clock in milliseconds and keeps only the low 32 bits, so the count wraps as
 * Ecart expects.
 */
#include "platform/Horloge.hpp"

#include <ctime>

namespace noxkrv {

std::uint32_t CompteurMillisecondes()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    const auto ms = static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
    // The cast keeps the low 32 bits: 4294967301 ms (2^32 + 5) becomes 5.
    return static_cast<std::uint32_t>(ms);
}

} // namespace noxkrv
