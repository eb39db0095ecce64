#include "platform/Transfert.hpp"

#include <memory>
#include <unistd.h>

#include "platform/Exception.hpp"

namespace noxkrv {
namespace {

FichierLecture OuvrirSource(const Extremites& fichiers)
{
    if (fichiers.SourceStandard)
        return FichierLecture(STDIN_FILENO, NomEntreeStandard);
    return FichierLecture(fichiers.Source);
}

} // namespace

void Transferer(const Extremites& fichiers, const Traitement& traitement)
{
    FichierLecture source = OuvrirSource(fichiers);
    const IdentiteFichier identite = source.Identite();
    auto destination = fichiers.DestinationStandard
        ? std::make_unique<FichierEcriture>(STDOUT_FILENO, NomSortieStandard, &identite)
        : std::make_unique<FichierEcriture>(fichiers.Destination, Protection::Donnees, &identite);
    if (fichiers.ApresOuverture)
        fichiers.ApresOuverture(identite);
    if (fichiers.Ensemble) {
        // The output goes in place before the sets that decrypt it.
        traitement(source, fichiers.Ensemble->Ajouter(std::move(destination), true));
        return;
    }

    if (!fichiers.GarderPartiel) {
        traitement(source, *destination);
        destination->Valider();
        return;
    }
    try {
        traitement(source, *destination);
    } catch (...) {
        // What was written before the failure is what the user asked to
        // keep. When even that cannot be put in place (the failure was the
        // disk itself), the first error is still the one to report.
        try {
            destination->Valider();
        } catch (const Exception&) {
        }
        throw;
    }
    destination->Valider();
}

} // namespace noxkrv
