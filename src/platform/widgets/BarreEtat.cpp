#include "platform/widgets/BarreEtat.hpp"

#include <QLabel>

namespace noxkrv {

BarreEtat::BarreEtat(QWidget* parent)
    : QStatusBar(parent)
    , texte_(new QLabel(this))
{
    texte_->setObjectName(QStringLiteral("SimpleText"));
    addWidget(texte_, 1);
}

QString BarreEtat::SimpleText() const
{
    return texte_->text();
}

void BarreEtat::SetSimpleText(const QString& texte)
{
    texte_->setText(texte);
}

} // namespace noxkrv
