#pragma once
// Every kernel of the engines (noyau/) on the same case: a target's engine
// work (its Travailler) runs once per kernel this processor runs, each time
// from the same draws, and the kernels must agree on everything that work
// gives back: the bytes written (cipher or plain, partial ones included),
// the errors and the final grid sets.
#include <string>

#include "commun/OutilsFuzz.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

// Runs travailler(noyau) on every kernel, the portable one first, and stops
// the process when another kernel's result differs from the portable one's.
// Returns the portable kernel's result, for the target's own checks.
template <class Travailler>
auto SurChaqueNoyau(Travailler travailler)
{
    static const std::vector<TNoyau> noyaux = NoyauxDisponibles();
    auto portable = travailler(TNoyau::Portable);
    for (TNoyau noyau : noyaux)
        if (noyau != TNoyau::Portable)
            EXIGER(travailler(noyau) == portable, std::string("noyau ") + NomNoyau(noyau));
    return portable;
}

} // namespace noxkrv::fuzz
