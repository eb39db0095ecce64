// Opens the portable kernel: what follows, up to portable/Fin.hpp, is its own
// code, in its own namespace, compiled for the processor the build targets.
// Include every header that code needs before this one (see avx512/Debut.hpp).
namespace noxkrv::noyau_portable {
