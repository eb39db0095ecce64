/*
 * Builds the kernels the tests compare, the portable one first, each with an optional table
 * imposed in its place and a reason when this processor cannot run it.
 */
#include "emule/NoyauxEssai.hpp"

namespace noxkrv::test {

std::vector<TNoyauEssai> NoyauxEssai()
{
    std::vector<TNoyauEssai> noyaux;
    noyaux.push_back({"portable", TNoyau::Portable, nullptr, ""});
    // Listed even when this processor cannot run it, with the reason.
    noyaux.push_back({"avx512", TNoyau::Avx512, nullptr,
                      NoyauDisponible(TNoyau::Avx512) ? ""
                                                      : "this processor lacks AVX-512 VBMI; avx512emule runs "
                                                        "the same kernel code on emulated instructions"});
    // Asks for the portable kernel, but the emulated AVX-512 table is imposed in its place.
    noyaux.push_back({"avx512emule", TNoyau::Portable, &noyau_avx512_emule::Fonctions, ""});
    return noyaux;
}

} // namespace noxkrv::test
