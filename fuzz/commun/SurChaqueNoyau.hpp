#pragma once
// Every kernel of the engines (noyau/) on the same case: a target's engine
// work (its Travailler) runs once per kernel, each time from the same draws,
// and the kernels must agree on everything that work gives back: the bytes
// written (cipher or plain, partial ones included), the errors and the final
// grid sets. The AVX-512 kernel's code runs on every processor, on emulated
// instructions; the native one where the processor has it.
#include <optional>
#include <string>
#include <vector>

#include "commun/OutilsFuzz.hpp"
#include "emule/NoyauxEssai.hpp"
#include "noyau/Noyau.hpp"

namespace noxkrv::fuzz {

// Runs travailler(noyau) on every kernel, the portable one first, and stops
// the process when another kernel's result differs from the portable one's.
// Returns the portable kernel's result, for the target's own checks.
template <class Travailler>
auto SurChaqueNoyau(Travailler travailler)
{
    static const std::vector<test::TNoyauEssai> noyaux = test::NoyauxEssai();
    auto portable = travailler(TNoyau::Portable);
    for (const test::TNoyauEssai& noyau : noyaux) {
        if (!noyau.Absent.empty() || (noyau.Noyau == TNoyau::Portable && noyau.Impose == nullptr))
            continue;
        std::optional<TNoyauImpose> impose;
        if (noyau.Impose != nullptr)
            impose.emplace(*noyau.Impose);
        EXIGER(travailler(noyau.Noyau) == portable, "noyau " + noyau.Nom);
    }
    return portable;
}

} // namespace noxkrv::fuzz
