#include "platform/widgets/Formulaire.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

#include "platform/widgets/Accessibilite.hpp"
#include "platform/widgets/PlacementEcran.hpp"

namespace noxkrv {

Formulaire::Formulaire(const QString& titre, QPoint position, QSize client)
    : conception_(client)
{
    // Before anything asks how the window is told to assistive technology.
    InstallerAccessibilite();
    annonceur_ = new Annonceur(this);
    setWindowTitle(titre);
    setFont(Police());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(client);
    // Smaller, the controls anchored right would run over those anchored
    // left, and the button and the check box would be cut.
    setMinimumSize(client);
    move(PositionOuverture(position));
}

QPoint Formulaire::PositionOuverture(QPoint position) const
{
    QScreen* ecran = QGuiApplication::screenAt(position);
    if (!ecran)
        ecran = screen();
    // The window manager's frame is known only once the window is shown.
    const QSize cadre = frameGeometry().size().expandedTo(size() + cadreClassique);
    return PositionSurEcran(position, cadre, ecran->availableGeometry());
}

QFont Formulaire::Police()
{
    // The labels and the check box were sized for a narrow 8-point sans font;
    // Liberation Sans Narrow at 11 pixels is the sans font of Debian whose
    // texts fit those sizes.
    QFont police(QStringLiteral("Liberation Sans Narrow"));
    police.setStyleHint(QFont::SansSerif);
    police.setPixelSize(11);
    return police;
}

void Formulaire::Annoncer(const QString& texte)
{
    annonceur_->Annoncer(texte);
}

QLabel* Formulaire::CreerEtiquette(const char* nom, const QString& texte, QRect place)
{
    auto* etiquette = Creer<QLabel>(nom, place, Gauche | Haut, texte);
    etiquette->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return etiquette;
}

void Formulaire::Placer(QWidget* controle, QRect place, unsigned ancres)
{
    placements_.push_back({controle, place, ancres});
    Disposer(placements_.back());
}

void Formulaire::DefinirOrdreTabulation(std::initializer_list<QWidget*> controles)
{
    QWidget* precedent = nullptr;
    for (QWidget* controle : controles) {
        if (precedent)
            setTabOrder(precedent, controle);
        precedent = controle;
    }
    if (controles.size() > 0)
        (*controles.begin())->setFocus();
}

void Formulaire::Disposer(const Placement& placement) const
{
    if (!placement.controle)
        return;
    // What the window has grown (or shrunk) since its design.
    const int dx = width() - conception_.width();
    const int dy = height() - conception_.height();
    QRect place = placement.conception;
    if (placement.ancres & Droite) {
        if (placement.ancres & Gauche)
            place.setWidth(place.width() + dx);
        else
            place.moveLeft(place.left() + dx);
    }
    if (placement.ancres & Bas) {
        if (placement.ancres & Haut)
            place.setHeight(place.height() + dy);
        else
            place.moveTop(place.top() + dy);
    }
    placement.controle->setGeometry(place);
}

void Formulaire::resizeEvent(QResizeEvent* evenement)
{
    QWidget::resizeEvent(evenement);
    for (const Placement& placement : placements_)
        Disposer(placement);
}

} // namespace noxkrv
