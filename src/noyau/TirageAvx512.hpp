#pragma once
// The AVX-512 kernel's draws of the encoder's blocks: the same blocks, and
// the generator left in the same state, as codage::TirerBlocs, a
// codage::TTirerBlocs.
#include <cstddef>

#include "encrypt/TirageBlocs.hpp"
#include "random/FluxTirages.hpp"

namespace noxkrv::noyau_avx512 {

// Call only where the processor has AVX-512 (the kernel's own check).
void TirerBlocs(FluxTirages& flux, codage::TBlocTire* blocs, std::size_t n);

} // namespace noxkrv::noyau_avx512
