#include "platform/Transfert.hpp"

#include <optional>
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
    std::optional<FichierEcriture> destination;
    if (fichiers.DestinationStandard)
        destination.emplace(STDOUT_FILENO, NomSortieStandard, &identite);
    else
        destination.emplace(fichiers.Destination, Protection::Donnees, &identite);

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
