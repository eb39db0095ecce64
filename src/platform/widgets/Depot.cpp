/*
 * Decides whether a drop carries exactly one existing local file: FichierDepose returns its name
 * or nothing, and JugerDepot accepts or ignores the drag event accordingly.
 */
#include "platform/widgets/Depot.hpp"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace noxkrv {

std::optional<QString> FichierDepose(const QMimeData* donnees)
{
    if (!donnees || !donnees->hasUrls())
        return std::nullopt;
    const QList<QUrl> adresses = donnees->urls();
    // Several URLs or a remote address refuse the drop.
    if (adresses.size() != 1 || !adresses.front().isLocalFile())
        return std::nullopt;
    const QString nom = adresses.front().toLocalFile();
    const QFileInfo fichier(nom);
    // A name that no longer exists, or a folder, is refused.
    if (!fichier.exists() || fichier.isDir())
        return std::nullopt;
    return nom;
}

void JugerDepot(QDropEvent* evenement, bool cibleDisponible)
{
    if (cibleDisponible && FichierDepose(evenement->mimeData()))
        evenement->acceptProposedAction();
    else
        evenement->ignore();
}

} // namespace noxkrv
