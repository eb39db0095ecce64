#pragma once
// A window laid out in pixels, as it was designed: each control has its place
// in the client area and anchors that say which edges it follows when the
// window is resized. Controls anchored left and right widen with the window,
// one anchored right only keeps its distance to the right edge; one anchored
// left, right and bottom over the whole width is docked at the bottom.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/widgets/GestionnaireErreurs.hpp"

class QLabel;

namespace noxkrv {

class Annonceur;

enum Ancre : unsigned {
    Gauche = 1u << 0,
    Haut = 1u << 1,
    Droite = 1u << 2,
    Bas = 1u << 3,
};

class Formulaire : public QWidget {
public:
    // The window's caption, its place on the screen (outer top-left corner)
    // and the size of its client area, which is also its smallest size. The
    // window opens at its place when it fits on the screen there, otherwise
    // as near as it wholly fits (see PositionSurEcran). The font is the nearest we have to a
    // classic 8-point dialog sans font, 11 pixels high, for a layout made at
    // 96 dots per inch.
    Formulaire(const QString& titre, QPoint position, QSize client);

    // Creates a control named `nom` at its designed place, e.g.
    // Creer<QPushButton>("Button1", {402, 144, 75, 25}, Haut | Droite, "Chiffrer").
    template <class Controle, class... Arguments>
    Controle* Creer(const char* nom, QRect place, unsigned ancres, Arguments&&... arguments)
    {
        auto* controle = new Controle(std::forward<Arguments>(arguments)..., this);
        controle->setObjectName(QString::fromLatin1(nom));
        Placer(controle, place, ancres);
        return controle;
    }

    // A label whose text starts at the top left of its place.
    QLabel* CreerEtiquette(const char* nom, const QString& texte, QRect place);

    // The controls that Tab visits, in order; the first has the focus when
    // the window opens.
    void DefinirOrdreTabulation(std::initializer_list<QWidget*> controles);

    // Connects a signal to a handler of this window through the default error
    // handler: an error that leaves the handler is shown, not propagated.
    template <class Emetteur, class Signal, class Gestionnaire>
    void Relier(Emetteur* emetteur, Signal signal, Gestionnaire gestionnaire)
    {
        connect(emetteur, signal, this, Protege(this, std::move(gestionnaire)));
    }

    static QFont Police();

    // Has screen readers speak `texte` now, without moving the focus (see
    // Annonceur).
    void Annoncer(const QString& texte);
    Annonceur* Annonce() const { return annonceur_; }

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    struct Placement {
        QPointer<QWidget> controle;
        QRect conception;
        unsigned ancres;
    };
    QPoint PositionOuverture(QPoint position) const;
    void Placer(QWidget* controle, QRect place, unsigned ancres);
    void Disposer(const Placement& placement) const;

    QSize conception_;
    std::vector<Placement> placements_;
    Annonceur* annonceur_;
};

} // namespace noxkrv
