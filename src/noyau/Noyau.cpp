/*
 * Turns a run's kernel request into a pair of functions: availability is checked per kernel, an
 * Automatique request is settled by the NOXKRV_NOYAU variable or by the processor, and the
 * resolved kernel maps to its function table. A thread-local pointer, set and restored by
 * TNoyauImpose, overrides the whole choice for runs started on that thread.
 */
#include "noyau/Noyau.hpp"

#include <cstdlib>
#include <string>

#include "platform/Exception.hpp"

namespace noxkrv {

// Automatique, like any value outside the two kernels, counts as unavailable.
bool NoyauDisponible(TNoyau noyau)
{
    switch (noyau) {
    case TNoyau::Portable: return true;
    case TNoyau::Avx512:
#if defined(NOXKRV_NOYAU_AVX512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
               && __builtin_cpu_supports("avx512vbmi");
#else
        return false;
#endif
    default: return false;
    }
}

std::vector<TNoyau> NoyauxDisponibles()
{
    std::vector<TNoyau> noyaux {TNoyau::Portable};
    if (NoyauDisponible(TNoyau::Avx512))
        noyaux.push_back(TNoyau::Avx512);
    return noyaux;
}

const char* NomNoyau(TNoyau noyau)
{
    switch (noyau) {
    case TNoyau::Portable: return "portable";
    case TNoyau::Avx512: return "avx512";
    default: return "automatique";
    }
}

TNoyau ResoudreNoyau(TNoyau demande)
{
    if (demande == TNoyau::Automatique) {
        const char* variable = std::getenv("NOXKRV_NOYAU");
        const std::string valeur = variable ? variable : "";
        // An unset or empty variable returns at once, so this path never reaches the availability
        // check below.
        if (valeur.empty())
            return NoyauDisponible(TNoyau::Avx512) ? TNoyau::Avx512 : TNoyau::Portable;
        if (valeur == "portable")
            demande = TNoyau::Portable;
        else if (valeur == "avx512")
            demande = TNoyau::Avx512;
        else
            throw Exception("Valeur inconnue de NOXKRV_NOYAU : \"" + valeur
                            + "\" (valeurs admises : portable, avx512)");
    }
    // An explicit or environment-named Avx512 that this processor lacks raises rather than falling
    // back to Portable.
    if (!NoyauDisponible(demande))
        throw Exception(std::string("Le noyau ") + NomNoyau(demande)
                        + " est demandé, mais ce processeur n'a pas les instructions AVX-512 VBMI qu'il exige");
    return demande;
}

const TFonctionsNoyau& FonctionsNoyau([[maybe_unused]] TNoyau resolu)
{
#if defined(NOXKRV_NOYAU_AVX512)
    if (resolu == TNoyau::Avx512)
        return noyau_avx512::Fonctions;
#endif
    return noyau_portable::Fonctions;
}

namespace {
thread_local const TFonctionsNoyau* Impose = nullptr;
} // namespace

const TFonctionsNoyau& FonctionsDuRun(TNoyau demande)
{
    if (Impose != nullptr)
        return *Impose;
    return FonctionsNoyau(ResoudreNoyau(demande));
}

// Saving the previous pointer lets nested guards restore each other in reverse order of creation.
TNoyauImpose::TNoyauImpose(const TFonctionsNoyau& fonctions)
    : precedent_(Impose)
{
    Impose = &fonctions;
}

TNoyauImpose::~TNoyauImpose()
{
    Impose = precedent_;
}

} // namespace noxkrv
