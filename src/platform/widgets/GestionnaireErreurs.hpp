#pragma once
// The application's default error handler. Errors are exceptions that end
// the work of one event handler; they must never cross Qt's event loop, which
// is not written for them. Every handler of a window is connected through
// Protege, which shows the error's message in a modal box and returns to the
// loop, so the window stays ready for the next action.
#include <QString>

class QWidget;

namespace noxkrv {

// The message of the exception being handled: call it inside a catch block.
QString MessageErreurCourante();

// Shows the exception being handled in a modal box over `fenetre`, titled
// with the program's name. Call it inside a catch block.
void AfficherErreurCourante(QWidget* fenetre) noexcept;

template <class Gestionnaire>
auto Protege(QWidget* fenetre, Gestionnaire gestionnaire)
{
    return [fenetre, gestionnaire = std::move(gestionnaire)]() noexcept {
        try {
            gestionnaire();
        } catch (...) {
            AfficherErreurCourante(fenetre);
        }
    };
}

} // namespace noxkrv
