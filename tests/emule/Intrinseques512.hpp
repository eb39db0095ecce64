#pragma once
// The intrinsics of the AVX-512 kernel for any processor, for the tests
// only: SIMDe's portable versions under their usual names, and the four that
// SIMDe 0.7.4 lacks, written here from operations it has. Include this
// before the kernel's namespace opens and without <immintrin.h> in the same
// file (see NoyauAvx512Emule.cpp).
#include <cstdint>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

namespace noxkrv::noyau_avx512_emule {

// A mask of 64 lanes, one bit each, as the processor's mask registers hold it.
using __mmask64 = simde__mmask64;

// The lanes where a and b differ.
inline __mmask64 _mm512_cmpneq_epi8_mask(simde__m512i a, simde__m512i b)
{
    return static_cast<__mmask64>(~simde_mm512_cmpeq_epi8_mask(a, b));
}

inline std::uint64_t _cvtmask64_u64(__mmask64 masque)
{
    return masque;
}

inline __mmask64 _load_mask64(__mmask64* masque)
{
    return *masque;
}

// The first 32-bit lane.
inline int _mm512_cvtsi512_si32(simde__m512i a)
{
    return simde_mm_cvtsi128_si32(simde_mm512_castsi512_si128(a));
}

} // namespace noxkrv::noyau_avx512_emule
