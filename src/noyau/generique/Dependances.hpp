#pragma once
// Everything the generic loops (Codage.hpp, Lecture.hpp) need, included by
// each kernel's file before its target region opens (see avx512/Debut.hpp):
// the inline functions of these headers are then compiled once, for any
// processor, and never for a kernel's instructions.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grid/KRVGrille.hpp"
#include "noyau/Noyau.hpp"
#include "noyau/TablesBlocs.hpp"
#include "noyau/TablesPlage.hpp"
#include "noyau/TirageBlocs.hpp"
#include "noyau/TirageParallele.hpp"
#include "platform/Exception.hpp"
#include "random/IARand.hpp"
#include "random/KRVTools.hpp"
