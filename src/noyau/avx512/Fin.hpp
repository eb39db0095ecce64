// Closes the AVX-512 kernel opened by avx512/Debut.hpp.
} // namespace noxkrv::noyau_avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
