#pragma once
// The kernels: the hot loops of both engines, compiled once per kind of
// processor. Each kernel runs the same encoder and decoder code
// (generique/Codage.hpp and generique/Lecture.hpp, compiled inside the
// kernel's own namespace) on its own view of the grid (the portable decoder
// runs most blocks through a loop of its own, portable/Lecture.hpp, and the
// rest through the shared one), and gives results identical byte for byte
// to every other. An engine picks one kernel when a
// run starts and keeps it to the end.
//
//   noyau/
//     Noyau.hpp, .cpp        the choice of a kernel (this file)
//     generique/             the loops every kernel compiles for itself, and
//                            Dependances.hpp, what they need, compiled once
//     portable/, avx512/     each kernel: its view of the grid, and the
//                            Debut.hpp/Fin.hpp pair that opens and closes its
//                            namespace (and target region)
//     TablesBlocs, TablesPlage, TirageBlocs, TirageParallele
//                            the loops' tables and the encoder's draws,
//                            compiled once for any processor
//
// The state step has five forms, one per place where speed asks for its own;
// each gives the grid the literal step gives, and the tests named hold it to
// that:
//
//   form                          where                    run by               held equal by
//   TKRVGrille::Evoluer           grid/KRVGrille.hpp       the literal engines, GrilleTest.StepMatchesTheLiteral-
//                                                          the portable kernel  ModelOnAnyTables, fuzz_grille (both
//                                                          on invalid grids     against tests/support/ModeleLitteral)
//   TKRVGrille::EvoluerEnPosition grid/KRVGrille.hpp       the frozen copy of   GrilleTest.StepMatchesTheLiteral-
//                                                          the portable kernel  ModelOnAnyTables
//                                                          (bench/NoyauDepart)
//   TKRVGrille::EvoluerEnPosition-
//   ParMots (the record's pairs   grid/KRVGrille.hpp       the portable kernel  GrilleTest.StepMatchesTheLiteral-
//   read first, in registers)                              on valid grids       ModelOnAnyTables; NoyauxTest.portable_*
//                                                                               against the literal engines, the
//                                                                               fuzz targets
//   VueChiffrement::Evoluer       noyau/avx512/Corps.hpp   the AVX-512 encoder  NoyauxTest.avx512_* and
//   (the grid in registers)                                                     avx512emule_* against the literal
//   GrilleEnRetard                noyau/avx512/Corps.hpp   the AVX-512 decoder  engines; the fuzz targets against
//   (one step behind)                                                           the portable kernel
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

// The functions of a run that asks for `demande`: those imposed on this
// thread (TNoyauImpose) if any, otherwise FonctionsNoyau(ResoudreNoyau(demande)).
const TFonctionsNoyau& FonctionsDuRun(TNoyau demande);

// For the tests only: while it lives, every run that starts on this thread
// takes these functions, whatever kernel it asks for. Through it the tests
// run a kernel that no program holds: the AVX-512 kernel's code built on
// emulated instructions, which every processor runs.
class TNoyauImpose {
public:
    explicit TNoyauImpose(const TFonctionsNoyau& fonctions);
    ~TNoyauImpose();
    TNoyauImpose(const TNoyauImpose&) = delete;
    TNoyauImpose& operator=(const TNoyauImpose&) = delete;

private:
    const TFonctionsNoyau* precedent_;
};

namespace noyau_portable {
extern const TFonctionsNoyau Fonctions;
} // namespace noyau_portable

// Built for x86-64 only (NOXKRV_NOYAU_AVX512).
namespace noyau_avx512 {
extern const TFonctionsNoyau Fonctions;
} // namespace noyau_avx512

} // namespace noxkrv
