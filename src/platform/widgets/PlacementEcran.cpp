#include "platform/widgets/PlacementEcran.hpp"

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

} // namespace noxkrv
