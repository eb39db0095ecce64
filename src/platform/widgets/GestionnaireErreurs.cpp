#include "platform/widgets/GestionnaireErreurs.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <new>

namespace noxkrv {

QString MessageErreurCourante()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Mémoire insuffisante");
    } catch (const std::exception& erreur) {
        return QString::fromUtf8(erreur.what());
    } catch (...) {
        return QStringLiteral("Erreur inattendue");
    }
}

void AfficherErreurCourante(QWidget* fenetre) noexcept
{
    try {
        const QString message = MessageErreurCourante();
        try {
            QMessageBox::critical(fenetre, QCoreApplication::applicationName(), message);
        } catch (...) {
            // The box itself could not be shown (memory is short): the message
            // still reaches the user who started the program from a terminal.
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
    } catch (...) {
        std::fputs("Erreur inattendue\n", stderr);
    }
}

} // namespace noxkrv
