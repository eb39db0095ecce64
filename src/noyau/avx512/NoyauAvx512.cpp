// The AVX-512 kernel (with VBMI), for the processor: its body (Corps.hpp) and
// the generic loops compiled for those instructions, in the kernel's own
// namespace. Everything else these need is included first, outside the
// target region, and compiled for any processor.
#include "noyau/generique/Dependances.hpp"

#include <cstring>
#include <memory>
#include <utility>

#include <immintrin.h>

#include "noyau/avx512/Debut.hpp"
#include "noyau/generique/Codage.hpp"
#include "noyau/generique/Lecture.hpp"
#include "noyau/avx512/Corps.hpp"
#include "noyau/avx512/Fin.hpp"
