#pragma once
// Every kernel of the engines (noyau/) on the same case: a target's engine
// work (its Travailler) runs once per kernel, each time from the same draws,
// and the kernels must agree on everything that work gives back: the bytes
// written (cipher or plain, partial ones included), the errors and the final
// grid sets.
//
// The grille, dechiffre and aller-retour targets compare the native kernels
// this processor runs with the portable one, on every case. The AVX-512
// kernel's code on emulated instructions (tests/emule), which runs on every
// processor, has a target of its own, noyau-emule: each vector operation
// is a loop there, and run on every case of the other targets it cut their
// rates by ten or more.
#include <optional>
#include <vector>

#include "commun/OutilsFuzz.hpp"
#include "emule/NoyauxEssai.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

// The kernels this processor runs other than the portable one. None when
// NOXKRV_NOYAU is "portable", as on a processor without them: so the rates
// of such a processor are measured on one that has them.
const std::vector<test::TNoyauEssai>& NoyauxNatifs();

// The AVX-512 kernel's code on emulated instructions.
const std::vector<test::TNoyauEssai>& NoyauEmule();

// Runs travailler(TNoyau::Portable), then travailler on each of `noyaux`,
// and stops the process when one's result differs from the portable one's.
// Returns the portable kernel's result, for the target's own checks.
template <class Travailler>
auto SurLesNoyaux(const std::vector<test::TNoyauEssai>& noyaux, Travailler travailler)
{
    auto portable = travailler(TNoyau::Portable);
    for (const test::TNoyauEssai& noyau : noyaux) {
        std::optional<TNoyauImpose> impose;
        if (noyau.Impose != nullptr)
            impose.emplace(*noyau.Impose);
        EXIGER(travailler(noyau.Noyau) == portable, "noyau " + noyau.Nom);
    }
    return portable;
}

// The portable kernel and the native ones, as the main targets run them.
template <class Travailler>
auto SurChaqueNoyau(Travailler travailler)
{
    return SurLesNoyaux(NoyauxNatifs(), travailler);
}

} // namespace noxkrv::fuzz
