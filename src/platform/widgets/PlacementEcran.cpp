#include "platform/widgets/PlacementEcran.hpp"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace noxkrv {

namespace {

int DansIntervalle(int souhaite, int longueur, int debut, int fin)
{
    return std::max(debut, std::min(souhaite, fin - longueur));
}

} // namespace

QPoint PositionSurEcran(QPoint souhaitee, QSize cadre, QRect disponible)
{
    return {DansIntervalle(souhaitee.x(), cadre.width(), disponible.left(), disponible.left() + disponible.width()),
            DansIntervalle(souhaitee.y(), cadre.height(), disponible.top(), disponible.top() + disponible.height())};
}

void TenirDansEcran(QWidget& dialogue, const QScreen* ecran)
{
    if (!ecran)
        return;
    const QSize libre = ecran->availableGeometry().size() - cadreClassique;
    dialogue.setMaximumSize(libre.expandedTo(dialogue.minimumSizeHint()));
    const QSize voulue = dialogue.testAttribute(Qt::WA_Resized) ? dialogue.size() : dialogue.sizeHint();
    dialogue.resize(voulue.boundedTo(dialogue.maximumSize()));
    // Centred over its window, as QDialog places it, but with room for the
    // frame that QDialog cannot know yet: it left the last pixels off screen.
    const QWidget* parent = dialogue.parentWidget() ? dialogue.parentWidget()->window() : nullptr;
    const QPoint centre = parent ? parent->frameGeometry().center() : ecran->availableGeometry().center();
    const QSize cadre = dialogue.size() + cadreClassique;
    const QPoint souhaitee = centre - QPoint(cadre.width() / 2, cadre.height() / 2);
    dialogue.move(PositionSurEcran(souhaitee, cadre, ecran->availableGeometry()));
}

} // namespace noxkrv
