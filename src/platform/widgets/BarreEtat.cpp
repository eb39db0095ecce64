/*
 * Builds a status bar whose plain text, and a progress text with its bar, take turns in one place;
 * every change of which is shown, or of its text, ends in AnnoncerTexteAffiche, which names the
 * bar after the visible text.
 */
#include "platform/widgets/BarreEtat.hpp"

#include <QLabel>
#include <QProgressBar>
#include <QSizeGrip>

namespace noxkrv {

BarreEtat::BarreEtat(QWidget* parent)
    : QStatusBar(parent)
    , texte_(new QLabel(this))
    , texteProgression_(new QLabel(this))
    , progression_(new QProgressBar(this))
{
    texte_->setObjectName(QStringLiteral("SimpleText"));
    texteProgression_->setObjectName(QStringLiteral("TexteProgression"));
    progression_->setObjectName(QStringLiteral("Progression"));
    progression_->setTextVisible(false);
    progression_->setFixedSize(110, 13);
    progression_->setAccessibleName(QStringLiteral("Progression"));
    // The grip at the corner resizes the window with the mouse.
    if (auto* poignee = findChild<QSizeGrip*>())
        poignee->setAccessibleName(QStringLiteral("Redimensionner la fenêtre"));
    addWidget(texte_, 1);
    addWidget(texteProgression_, 1);
    addPermanentWidget(progression_);
    MasquerProgression();
}

QString BarreEtat::SimpleText() const
{
    return texte_->text();
}

void BarreEtat::SetSimpleText(const QString& texte)
{
    texte_->setText(texte);
    AnnoncerTexteAffiche();
}

void BarreEtat::AfficherProgression(int pourcentage, const QString& texte)
{
    if (pourcentage < 0) {
        // A range of 0 to 0 is Qt's busy indicator: a negative percentage, such as -1, shows
        // motion instead of a value.
        progression_->setRange(0, 0); // moves to and fro
    } else {
        progression_->setRange(0, 100);
        progression_->setValue(pourcentage);
    }
    texteProgression_->setText(texte);
    texte_->hide();
    texteProgression_->show();
    progression_->show();
    AnnoncerTexteAffiche();
}

void BarreEtat::MasquerProgression()
{
    progression_->hide();
    texteProgression_->hide();
    texte_->show();
    AnnoncerTexteAffiche();
}

bool BarreEtat::ProgressionVisible() const
{
    // isHidden rather than isVisible: the answer holds even while the window itself is not shown.
    return !progression_->isHidden();
}

void BarreEtat::AnnoncerTexteAffiche()
{
    const QString affiche = ProgressionVisible() ? texteProgression_->text() : texte_->text();
    // Comparing first keeps a repeated text, as from SetSimpleText given the same words, from
    // being announced twice.
    if (affiche == accessibleName())
        return; // nothing new to tell
    // A new accessible name raises the name-change event, which tells screen
    // readers of the new status.
    setAccessibleName(affiche);
}

} // namespace noxkrv
