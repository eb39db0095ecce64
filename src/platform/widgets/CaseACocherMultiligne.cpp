/*
 * Draws a check box whose text wraps: the indicator sits at the left edge, centred on the
 * control's height, and the text fills the rest of the width. RectIndicateur and RectTexte derive
 * both rectangles from the style's metrics and the current size; paintEvent draws into them, and
 * hitButton lets the whole control toggle the box.
 */
#include "platform/widgets/CaseACocherMultiligne.hpp"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace noxkrv {

namespace {

constexpr int alignementTexte = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

CaseACocherMultiligne::CaseACocherMultiligne(const QString& texte, QWidget* parent)
    : QCheckBox(texte, parent)
{
}

QRect CaseACocherMultiligne::RectIndicateur() const
{
    const int largeur = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int hauteur = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // Centred vertically: a 40-pixel-high control with a 13-pixel indicator puts it at y = (40 -
    // 13) / 2 = 13.
    return {0, (height() - hauteur) / 2, largeur, hauteur};
}

QRect CaseACocherMultiligne::RectTexte() const
{
    // right() is the indicator's last column, so right() + 1 is the first free one, before the
    // label spacing.
    const int gauche = RectIndicateur().right() + 1
                       + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    return {gauche, 0, width() - gauche, height()};
}

QSize CaseACocherMultiligne::sizeHint() const
{
    // The hint never falls below the current size, so a layout does not shrink the control below
    // the room its wrapped text has.
    return QCheckBox::sizeHint().expandedTo(size());
}

void CaseACocherMultiligne::paintEvent(QPaintEvent*)
{
    QStylePainter peintre(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicateur = option;
    indicateur.rect = RectIndicateur();
    peintre.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicateur);

    const QRect zone = RectTexte();
    peintre.drawItemText(zone, alignementTexte, palette(), isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame surrounds the text as it wraps in the zone, one pixel wider on each
        // side.
        focus.rect = fontMetrics().boundingRect(zone, alignementTexte, text()).adjusted(-1, 0, 1, 0);
        peintre.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool CaseACocherMultiligne::hitButton(const QPoint& point) const
{
    // Any point of the control toggles it, including blank space beside short lines.
    return rect().contains(point);
}

} // namespace noxkrv
