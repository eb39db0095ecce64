#include "support/OutilsFenetres.hpp"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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
