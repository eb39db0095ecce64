/*
 * Helpers shared by the window tests, acting on real widgets, files and the environment.
 * IsolerDossierPersonnel points HOME and the XDG folders at a temporary folder and remembers the
 * earlier HOME for DossierPersonnelReel. It has to run before Qt reads those variables.
 * FermerBoiteModale runs an action while a timer answers any modal message box the action opens.
 * Deposer replays the enter, move and drop events that a drag from outside delivers, and the file
 * helpers convert std::string paths both ways with Qt's local file-name encoding.
 */
#include "support/OutilsFenetres.hpp"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <vector>

namespace noxkrv::test {

namespace {

// The first call fixes the value for the whole process, so later changes to HOME are not seen
// here.
QString& HomeAvantIsolement()
{
    static QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    return home;
}

} // namespace

void IsolerDossierPersonnel()
{
    // Records HOME before it is replaced below; without this first call, DossierPersonnelReel
    // would return the private folder instead.
    HomeAvantIsolement();
    // Static, so every call reuses one folder, which is removed only when the process exits.
    static const QTemporaryDir maison(QDir::temp().filePath(QStringLiteral("noxkrv-maison-XXXXXX")));
    if (!maison.isValid())
        qFatal("Dossier personnel de test impossible à créer");
    const QByteArray racine = QFile::encodeName(maison.path());
    qputenv("HOME", racine);
    qputenv("XDG_CONFIG_HOME", racine + "/.config");
    qputenv("XDG_CACHE_HOME", racine + "/.cache");
    qputenv("XDG_DATA_HOME", racine + "/.local/share");
    qputenv("XDG_STATE_HOME", racine + "/.local/state");
}

QString DossierPersonnelReel()
{
    return HomeAvantIsolement();
}

BoiteVue FermerBoiteModale(const std::function<void()>& action)
{
    BoiteVue vue;
    // The box runs its own event loop; this timer ticks inside it.
    QTimer guetteur;
    // Each tick checks the active modal widget; when several boxes open in turn, only the last one
    // answered is reported.
    guetteur.setInterval(5);
    QObject::connect(&guetteur, &QTimer::timeout, [&vue] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite)
            return;
        // Less the places where a long name may break (see BoiteErreur).
        vue = {true,
               boite->isModal(),
               boite->windowTitle(),
               boite->text().remove(QChar(0x200B)),
               boite->frameGeometry(),
               boite->screen()->availableGeometry()};
        // Accepting ends the box's own event loop so that action can return; if no box ever opens,
        // Vue stays false.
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
    // A move follows only an accepted enter, as in a real drag.
    if (entree.isAccepted())
        QCoreApplication::sendEvent(cible, &deplacement);
    if (!entree.isAccepted() || !deplacement.isAccepted()) {
        // Sent so that the window drops any drag state before the refusal is reported.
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
    // Encoded with the local file-name encoding, which Lire, Ecrire and Existe decode back.
    return QFile::encodeName(dossier_.filePath(QString::fromUtf8(nom))).toStdString();
}

QByteArray Lire(const std::string& nom)
{
    QFile fichier(QFile::decodeName(QByteArray::fromStdString(nom)));
    // An unreadable file and an empty one both give an empty array.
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
    // Rounded up to whole 32-bit words: 5 bytes draw 2 words (8 bytes), of which the first 5 are
    // kept.
    std::vector<quint32> mots((static_cast<std::size_t>(taille) + 3) / 4);
    QRandomGenerator::global()->fillRange(mots.data(), static_cast<qsizetype>(mots.size()));
    return QByteArray(reinterpret_cast<const char*>(mots.data()), taille);
}

} // namespace noxkrv::test
