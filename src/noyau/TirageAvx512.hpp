#pragma once
// The AVX-512 kernel's table of a batch's blocks, for the encoder's draws
// (see encrypt/TirageBlocs.hpp): a codage::TTablerLot.
#include <cstdint>

namespace noxkrv::noyau_avx512 {

// Call only where the processor has AVX-512 (the kernel's own check).
void TablerLot(const std::uint32_t* lot, std::uint32_t* entrees);

} // namespace noxkrv::noyau_avx512
