#pragma once
// An engine's stream from one named file to another that keeps, under the
// destination's name, what was written before a failure, so that a test can
// look at the bytes an engine wrote up to its error; the failure then passes
// on unchanged.
#include <string>

#include "platform/Exception.hpp"
#include "platform/FichierEcriture.hpp"
#include "platform/FichierLecture.hpp"

namespace noxkrv::test {

template <class Flux>
void TransfererGardantPartiel(const std::string& source, const std::string& destination, Flux flux)
{
    FichierLecture entree(source);
    FichierEcriture sortie(destination, Protection::Donnees);
    try {
        flux(entree, sortie);
    } catch (...) {
        try {
            sortie.Valider();
        } catch (const Exception&) {
        }
        throw;
    }
    sortie.Valider();
}

} // namespace noxkrv::test
