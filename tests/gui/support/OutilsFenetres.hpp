#pragma once
// What the window tests share: finding a control by its name, answering the
// modal error box, files in a fresh folder.
#include <QApplication>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <string>

namespace noxkrv::test {

// Sends what Qt keeps for the user (the file dialogs' history in
// QtProject.conf, caches) to a private folder, removed at exit, so that no
// test touches the real home folder. Call it before the application object
// exists, from the test's initMain().
void IsolerDossierPersonnel();

// HOME as it was before IsolerDossierPersonnel.
QString DossierPersonnelReel();

// The control named `nom`, or null (a test then fails on QVERIFY).
template <class Controle>
Controle* Trouver(QWidget& fenetre, const char* nom)
{
    return fenetre.findChild<Controle*>(QString::fromLatin1(nom));
}

struct BoiteVue {
    bool Vue = false;
    bool Modale = false;
    QString Titre;
    QString Texte;
    QRect Cadre; // the box with its frame, as shown
    QRect Ecran; // the free area of the screen it was shown on
};

// Runs `action` (a click that may end in an error box) and closes the modal
// message box it opens, telling what the box showed.
BoiteVue FermerBoiteModale(const std::function<void()>& action);

// Shows the window and waits until it has the keyboard.
bool Activer(QWidget& fenetre);

// Drags `fichiers` from outside and drops them at `position` in the window,
// through Qt's own search for the widget under it; true when the drop was
// taken.
bool Deposer(QWidget& fenetre, QPoint position, const QStringList& fichiers);

// The centre of a control, in its window's coordinates.
QPoint Centre(const QWidget& controle);

// A fresh folder, removed afterwards, and files in it.
class Dossier {
public:
    std::string operator/(const char* nom) const;
    bool Valide() const { return dossier_.isValid(); }

private:
    QTemporaryDir dossier_;
};

QByteArray Lire(const std::string& nom);
bool Ecrire(const std::string& nom, const QByteArray& octets);
bool Existe(const std::string& nom);

// Random bytes: a plain file worth encrypting.
QByteArray Octets(int taille);

} // namespace noxkrv::test
