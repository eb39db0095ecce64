#pragma once
// The system's millisecond tick counter, 32 bits wide: it wraps after about
// 49 days, so durations are taken as the difference modulo 2^32.
#include <cstdint>

namespace noxkrv {

// Milliseconds since an arbitrary start (the system's boot), on a clock that
// never jumps back when the date is changed.
std::uint32_t CompteurMillisecondes();

// The time from `debut` to `fin` as a signed 32-bit count, correct across
// one wrap of the counter.
inline std::int32_t Ecart(std::uint32_t debut, std::uint32_t fin)
{
    return static_cast<std::int32_t>(fin - debut);
}

} // namespace noxkrv
