#pragma once
// Files dragged from a file manager onto a window. A box takes one file
// name, so a drop is taken only when it carries exactly one local file;
// folders, several files and remote addresses are refused.
#include <QString>
#include <optional>

class QDropEvent;
class QMimeData;

namespace noxkrv {

// The dropped file's name, or nothing when the drop must be refused.
std::optional<QString> FichierDepose(const QMimeData* donnees);

// Accepts a drag entering or moving over a target that can take it now, when
// it carries one file; refuses it otherwise.
void JugerDepot(QDropEvent* evenement, bool cibleDisponible = true);

} // namespace noxkrv
