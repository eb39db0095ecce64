#include "platform/widgets/GestionnaireErreurs.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <new>

namespace noxkrv {

namespace {

constexpr QChar coupure(0x200B); // zero-width space: a place to break a line

// The message box wraps its text at word boundaries only, and a file name
// with no space, slash or hyphen in it is one long word: on a small screen
// (or at a large scale) the box ran off the screen and the name was cut.
// Each character of such a word becomes a place where the line may break.
QString Secable(const QString& message)
{
    constexpr int motLong = 30;
    QString resultat;
    int longueurMot = 0;
    for (const QChar c : message) {
        if (c.isSpace() || c == u'/' || c == u'-')
            longueurMot = 0;
        else
            ++longueurMot;
        resultat += c;
        if (longueurMot >= motLong)
            resultat += coupure;
    }
    return resultat;
}

// A modal error box that fits the screen; copied (Ctrl+C), it gives the
// message as it was, without the breaks.
class BoiteErreur : public QMessageBox {
public:
    BoiteErreur(QWidget* fenetre, const QString& titre, const QString& message)
        : QMessageBox(QMessageBox::Critical, titre, Secable(message), QMessageBox::Ok, fenetre)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* evenement) override
    {
        QMessageBox::keyPressEvent(evenement);
        if (evenement == QKeySequence::Copy)
            if (QClipboard* pressePapiers = QGuiApplication::clipboard())
                pressePapiers->setText(pressePapiers->text().remove(coupure));
    }
};

} // namespace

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
            BoiteErreur boite(fenetre, QCoreApplication::applicationName(), message);
            boite.exec();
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
