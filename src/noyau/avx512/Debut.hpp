// Opens the AVX-512 kernel: what follows, up to avx512/Fin.hpp, is compiled
// for AVX-512 with VBMI, and lies in the kernel's own namespace, so that
// every function compiled for those instructions has a name of its own and
// the linker can never pick it for another caller.
//
// Include every header the code needs before this one: a header included
// first inside the region would have its inline functions compiled for
// AVX-512 under their usual names, and the linker may keep that copy for the
// whole program, where a processor without AVX-512 stops on it. A check run
// by ctest (scripts/symboles-noyau.sh) holds the object to this.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
#endif

namespace noxkrv::noyau_avx512 {
