#include "support/OutilsFenetres.hpp"

#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace noxkrv::test {

BoiteVue FermerBoiteModale(const std::function<void()>& action)
{
    BoiteVue vue;
    // The box runs its own event loop; this timer ticks inside it.
    QTimer guetteur;
    guetteur.setInterval(5);
    QObject::connect(&guetteur, &QTimer::timeout, [&vue] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite)
            return;
        vue = {true, boite->isModal(), boite->windowTitle(), boite->text()};
        boite->accept();
    });
    guetteur.start();
    action();
    guetteur.stop();
    return vue;
}

bool Activer(QWidget& fenetre)
{
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    return QTest::qWaitForWindowActive(&fenetre);
}

bool Deposer(QWidget& fenetre, QPoint position, const QStringList& fichiers)
{
    QMimeData donnees;
    QList<QUrl> adresses;
    for (const QString& fichier : fichiers)
        adresses << QUrl::fromLocalFile(fichier);
    donnees.setUrls(adresses);
    donnees.setText(fichiers.join(u'\n')); // as file managers also offer
    QWindow* cible = fenetre.windowHandle();

    QDragEnterEvent entree(position, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &entree);
    QDragMoveEvent deplacement(position, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    if (entree.isAccepted())
        QCoreApplication::sendEvent(cible, &deplacement);
    if (!entree.isAccepted() || !deplacement.isAccepted()) {
        QDragLeaveEvent sortie;
        QCoreApplication::sendEvent(cible, &sortie);
        return false;
    }
    QDropEvent depot(position, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &depot);
    return depot.isAccepted();
}

QPoint Centre(const QWidget& controle)
{
    return controle.mapTo(controle.window(), controle.rect().center());
}

std::string Dossier::operator/(const char* nom) const
{
    return QFile::encodeName(dossier_.filePath(QString::fromUtf8(nom))).toStdString();
}

QByteArray Lire(const std::string& nom)
{
    QFile fichier(QFile::decodeName(QByteArray::fromStdString(nom)));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

bool Ecrire(const std::string& nom, const QByteArray& octets)
{
    QFile fichier(QFile::decodeName(QByteArray::fromStdString(nom)));
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && fichier.write(octets) == octets.size();
}

bool Existe(const std::string& nom)
{
    return QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(nom)));
}

QByteArray Octets(int taille)
{
    QByteArray octets(taille, Qt::Uninitialized);
    std::uint32_t x = 2463534242u;
    for (char& octet : octets) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        octet = static_cast<char>(x >> 24);
    }
    return octets;
}

} // namespace noxkrv::test
