/*
 * Opens the source, then the destination with the source's identity, runs the treatment between
 * them and commits the destination only once it returns.
 */
#include "platform/Transfert.hpp"

#include <memory>
#include <unistd.h>

namespace noxkrv {

void Transferer(const Extremites& fichiers, const Traitement& traitement)
{
    FichierLecture source = fichiers.SourceStandard ? FichierLecture(STDIN_FILENO, NomEntreeStandard)
                                                    : FichierLecture(fichiers.Source);
    const IdentiteFichier identite = source.Identite();
    auto destination = fichiers.DestinationStandard
                           ? std::make_unique<FichierEcriture>(STDOUT_FILENO, NomSortieStandard, &identite)
                           : std::make_unique<FichierEcriture>(fichiers.Destination, Protection::Donnees, &identite);
    // A throw here leaves Valider uncalled, so the destination is never put in place.
    traitement(source, *destination);
    destination->Valider(); // the one commit, keeping nothing (MiseEnPlace)
}

} // namespace noxkrv
