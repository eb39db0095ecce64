// Draws both windows from their real widgets into PNG files, for the README:
//   noxkrv_captures FOLDER
// writes FOLDER/NoxKRVChiffre.png, FOLDER/NoxKRVDechiffre.png and
// FOLDER/NoxKRVChiffre-execution.png, the encryption window during a real
// run on a large file, which is then cancelled. Run it with
// QT_QPA_PLATFORM=offscreen to need no display (scripts/captures.sh does).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "decrypt/UKRVDechiffre.hpp"
#include "encrypt/UKRVChiffre.hpp"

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

// A large file to encrypt, in a folder named like a user's.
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

bool CapturerPendantExecution(const QString& fichier)
{
    QTemporaryDir dossier(QDir::temp().filePath(QStringLiteral("Videos-XXXXXX")));
    const QString entree = dossier.filePath(QStringLiteral("vacances-2024.mkv"));
    if (!dossier.isValid() || !PreparerGrosFichier(entree))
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
    if (argc != 2) {
        std::fprintf(stderr, "Usage : noxkrv_captures DOSSIER\n");
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[1]));

    noxkrv::UKRVChiffre::TForm1 chiffrement;
    chiffrement.JvFilenameEdit1->SetFileName("/home/claire/Documents/rapport-2024.pdf");
    chiffrement.StatusBar1->SetSimpleText(QStringLiteral("Terminé en 412ms"));

    // The grid file must exist for the button to be enabled, as in real use.
    QTemporaryDir documents(QDir::temp().filePath(QStringLiteral("Documents-XXXXXX")));
    const QString grille = documents.filePath(QStringLiteral("DEBUT.KGL"));
    QFile(grille).open(QIODevice::WriteOnly);
    noxkrv::UKRVDechiffre::TForm1 dechiffrement;
    dechiffrement.JvFilenameEdit1->setText(documents.filePath(QStringLiteral("rapport-2024.KRV")));
    dechiffrement.JvFilenameEdit3->setText(grille);

    const bool ok = Capturer(chiffrement, dossier.filePath(QStringLiteral("NoxKRVChiffre.png")))
                    && Capturer(dechiffrement, dossier.filePath(QStringLiteral("NoxKRVDechiffre.png")))
                    && CapturerPendantExecution(dossier.filePath(QStringLiteral("NoxKRVChiffre-execution.png")));
    return ok ? 0 : 1;
}
