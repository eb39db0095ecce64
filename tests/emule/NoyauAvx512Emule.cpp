// The AVX-512 kernel's own code (noyau/avx512/Corps.hpp, and the generic
// loops it runs) built on emulated instructions (Intrinseques512.hpp), in a
// namespace of its own: the tests and fuzz targets compare it with the
// portable kernel on any processor, so that a change to that code is tested
// where the processor lacks AVX-512 VBMI too. No program holds it; a run
// takes it only through TNoyauImpose.
#include "noyau/generique/Dependances.hpp"

#include <cstring>
#include <memory>
#include <utility>

#include "emule/Intrinseques512.hpp"
#include "emule/NoyauxEssai.hpp"

namespace noxkrv::noyau_avx512_emule {
#include "noyau/generique/Codage.hpp"
#include "noyau/generique/Lecture.hpp"
#include "noyau/avx512/Corps.hpp"
} // namespace noxkrv::noyau_avx512_emule
