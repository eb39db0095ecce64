// Draws both windows from their real widgets into PNG files, for the README:
//   noxkrv_captures FOLDER HOME
// writes FOLDER/NoxKRVChiffre.png, FOLDER/NoxKRVDechiffre.png and
// FOLDER/NoxKRVChiffre-execution.png, the encryption window during a real
// run on a large file, which is then cancelled. The files the windows name
// are laid out in HOME/Documents and HOME/Vidéos, as a user's, and removed
// afterwards; scripts/captures.sh gives a private /home/marie, so that the
// pictures show the paths a user has. Run it with QT_QPA_PLATFORM=offscreen
// to need no display (the script does).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "window/UKRVChiffre.hpp"
#include "window/UKRVDechiffre.hpp"

namespace {

bool Capturer(QWidget& fenetre, const QString& fichier)
{
    fenetre.show();
    QApplication::processEvents();
    if (fenetre.grab().save(fichier))
        return true;
    std::fprintf(stderr, "Impossible d'écrire %s\n", qUtf8Printable(fichier));
    return false;
}

// A folder of the user's, made for the pictures and removed afterwards.
class DossierUtilisateur {
public:
    DossierUtilisateur(const QDir& maison, const QString& nom)
        : dossier_(maison.filePath(nom))
        , cree_(!QFileInfo::exists(dossier_) && QDir().mkpath(dossier_))
    {
    }
    ~DossierUtilisateur()
    {
        if (cree_)
            QDir(dossier_).removeRecursively();
    }
    bool Valide() const { return cree_; }
    QString filePath(const QString& nom) const { return QDir(dossier_).filePath(nom); }

private:
    QString dossier_;
    bool cree_;
};

// A large file to encrypt.
bool PreparerGrosFichier(const QString& nom)
{
    QFile fichier(nom);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloc(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < bloc.size(); ++i)
        bloc[i] = static_cast<char>(i * 131 + (i >> 9));
    for (int i = 0; i < 64; ++i)
        if (fichier.write(bloc) != bloc.size())
            return false;
    return true;
}

bool CapturerPendantExecution(const QDir& maison, const QString& fichier)
{
    const DossierUtilisateur videos(maison, QStringLiteral("Vidéos"));
    const QString entree = videos.filePath(QStringLiteral("vacances-2024.mkv"));
    if (!videos.Valide() || !PreparerGrosFichier(entree))
        return false;
    noxkrv::UKRVChiffre::TForm1 fenetre;
    fenetre.JvFilenameEdit1->setText(entree);
    fenetre.show();
    fenetre.Button1->click();
    // Long enough into the run for a fair speed and time left.
    QElapsedTimer attente;
    attente.start();
    while (attente.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool ok = Capturer(fenetre, fichier);
    fenetre.Button1->click(); // cancels
    while (fenetre.ExecutionEnCours())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Usage : noxkrv_captures DOSSIER MAISON\n");
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[1]));
    const QDir maison(QString::fromLocal8Bit(argv[2]));
    const DossierUtilisateur documents(maison, QStringLiteral("Documents"));
    if (!documents.Valide()) {
        std::fprintf(stderr, "Impossible de créer %s\n", qUtf8Printable(maison.filePath(QStringLiteral("Documents"))));
        return 1;
    }

    noxkrv::UKRVChiffre::TForm1 chiffrement;
    chiffrement.JvFilenameEdit1->setText(documents.filePath(QStringLiteral("rapport-2024.pdf")));
    chiffrement.StatusBar1->SetSimpleText(QStringLiteral("Terminé en 412ms"));

    // The grid file must exist for the button to be enabled, as in real use.
    const QString grille = documents.filePath(QStringLiteral("DEBUT.KGL"));
    QFile(grille).open(QIODevice::WriteOnly);
    noxkrv::UKRVDechiffre::TForm1 dechiffrement;
    dechiffrement.JvFilenameEdit1->setText(documents.filePath(QStringLiteral("rapport-2024.KRV")));
    dechiffrement.JvFilenameEdit3->setText(grille);

    const bool ok = Capturer(chiffrement, dossier.filePath(QStringLiteral("NoxKRVChiffre.png")))
                    && Capturer(dechiffrement, dossier.filePath(QStringLiteral("NoxKRVDechiffre.png")))
                    && CapturerPendantExecution(maison,
                                                dossier.filePath(QStringLiteral("NoxKRVChiffre-execution.png")));
    return ok ? 0 : 1;
}
