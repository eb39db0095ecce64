// Draws both windows from their real widgets into PNG files, for the README:
//   noxkrv_captures FOLDER
// writes FOLDER/NoxKRVChiffre.png and FOLDER/NoxKRVDechiffre.png. Run it with
// QT_QPA_PLATFORM=offscreen to need no display (scripts/captures.sh does).
#include <QApplication>
#include <QDir>
#include <QPixmap>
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

    noxkrv::UKRVDechiffre::TForm1 dechiffrement;
    dechiffrement.JvFilenameEdit1->SetFileName("/home/claire/Documents/rapport-2024.KRV");
    dechiffrement.JvFilenameEdit3->SetFileName("/home/claire/Documents/DEBUT.KGL");

    const bool ok = Capturer(chiffrement, dossier.filePath(QStringLiteral("NoxKRVChiffre.png")))
                    && Capturer(dechiffrement, dossier.filePath(QStringLiteral("NoxKRVDechiffre.png")));
    return ok ? 0 : 1;
}
