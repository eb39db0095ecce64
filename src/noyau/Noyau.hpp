#pragma once
// The kernels: the hot loops of both engines, compiled once per kind of
// processor. Each kernel runs the same encoder and decoder code (see
// encrypt/CodageBloc.hpp and decrypt/LectureFenetre.hpp) on its own view of
// the grid, and gives results identical byte for byte to every other. An
// engine picks one kernel when a run starts and keeps it to the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/KRVGrille.hpp"

namespace noxkrv {

enum class TNoyau : std::uint8_t {
    Automatique, // NOXKRV_NOYAU when it is set, otherwise the fastest the processor runs
    Portable,    // plain x86-64 (or any processor)
    Avx512,      // AVX-512 with VBMI
};

// The kernel that a run with this request uses. Automatique reads the
// environment variable NOXKRV_NOYAU ("portable" or "avx512"). Raises
// noxkrv::Exception, in French, for an unknown value or a kernel that this
// processor cannot run (Avx512 on any processor but x86-64, whose builds
// leave that kernel out).
TNoyau ResoudreNoyau(TNoyau demande);

bool NoyauDisponible(TNoyau noyau);
// The kernels this processor runs, the portable one first.
std::vector<TNoyau> NoyauxDisponibles();
const char* NomNoyau(TNoyau noyau);

// Encodes n plain bytes onto `sortie`, which moves past each block once its
// step is taken (see codage::ChiffrerMorceau).
using ChiffrementMorceau = void (*)(TKRVGrille& grille, const std::uint8_t* clairs, std::size_t n,
                                    std::uint8_t*& sortie);
// Decodes the blocks of octets[debut, fin) (see lecture::DechiffrerMorceau).
using DechiffrementMorceau = void (*)(TKRVGrille& grille, const std::uint8_t* octets, std::size_t& debut,
                                      std::size_t fin, bool dernier, std::uint8_t* clairs, std::size_t& decodes);

struct TFonctionsNoyau {
    ChiffrementMorceau Chiffrer;
    DechiffrementMorceau Dechiffrer;
};

// The functions of a resolved kernel (Portable or Avx512).
const TFonctionsNoyau& FonctionsNoyau(TNoyau resolu);

namespace noyau_portable {
extern const TFonctionsNoyau Fonctions;
} // namespace noyau_portable

// Built for x86-64 only (NOXKRV_NOYAU_AVX512).
namespace noyau_avx512 {
extern const TFonctionsNoyau Fonctions;
} // namespace noyau_avx512

} // namespace noxkrv
