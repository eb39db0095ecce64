#include "window/IconeProgramme.hpp"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace noxkrv {

QIcon IconeProgramme()
{
    // Drawn here rather than through Qt's SVG icon plugin: the programs then
    // link the SVG library, and a missing plugin can't leave them iconless.
    QSvgRenderer dessin(QStringLiteral(":/noxkrv.svg"));
    QIcon icone;
    if (!dessin.isValid())
        return icone;
    for (const int cote : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap image(cote, cote);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        dessin.render(&peintre);
        peintre.end();
        icone.addPixmap(image);
    }
    return icone;
}

} // namespace noxkrv
