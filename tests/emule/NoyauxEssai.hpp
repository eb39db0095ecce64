#pragma once
// The kernels the tests and fuzz targets compare: those a program may run,
// and the AVX-512 kernel's code on emulated instructions, which runs on any
// processor (NoyauAvx512Emule.cpp).
#include <ostream>
#include <string>
#include <vector>

#include "noyau/Noyau.hpp"

namespace noxkrv {

namespace noyau_avx512_emule {
extern const TFonctionsNoyau Fonctions;
} // namespace noyau_avx512_emule

namespace test {

struct TNoyauEssai {
    std::string Nom;                         // "portable", "avx512", "avx512emule"
    TNoyau Noyau;                            // what the engine asks for
    const TFonctionsNoyau* Impose = nullptr; // taken instead, when set (TNoyauImpose)
    std::string Absent;                      // why this processor cannot run it; empty when it can
};

// Every kernel, the portable one first, those this processor cannot run
// included (with the reason).
std::vector<TNoyauEssai> NoyauxEssai();

// Its name, for GoogleTest's messages.
inline void PrintTo(const TNoyauEssai& noyau, std::ostream* flux)
{
    *flux << noyau.Nom;
}

} // namespace test
} // namespace noxkrv
