#pragma once
// The intrinsics of the AVX-512 kernel for any processor, for the tests
// only: SIMDe's portable versions under their usual names, the four that
// SIMDe 0.7.4 lacks, written here from operations it has, and one it
// computes with an overflow (_mm512_add_epi8). Include this
// before the kernel's namespace opens and without <immintrin.h> in the same
// file (see NoyauAvx512Emule.cpp).
#include <cstddef>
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

// Lane by lane, modulo 256. SIMDe 0.7.4's own adds the lanes as signed
// bytes, an overflow that UndefinedBehaviorSanitizer stops on; the
// processor's instruction wraps.
#undef _mm512_add_epi8
inline simde__m512i _mm512_add_epi8(simde__m512i a, simde__m512i b)
{
    simde__m512i_private somme;
    const simde__m512i_private x = simde__m512i_to_private(a), y = simde__m512i_to_private(b);
    for (std::size_t i = 0; i < 64; ++i)
        somme.u8[i] = static_cast<std::uint8_t>(x.u8[i] + y.u8[i]);
    return simde__m512i_from_private(somme);
}

// The first 32-bit lane.
inline int _mm512_cvtsi512_si32(simde__m512i a)
{
    return simde_mm_cvtsi128_si32(simde_mm512_castsi512_si128(a));
}

} // namespace noxkrv::noyau_avx512_emule
