#include "window/UKRVDechiffre.hpp"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "run/ExecutionDechiffrement.hpp"
#include "window/PropositionJeu.hpp"

namespace noxkrv::UKRVDechiffre {

TForm1::TForm1()
    : FenetreKRV(QStringLiteral("NoxKRV-Dechiffrement-"), QPoint(325, 198))
    , JvFilenameEdit1(CreerBoite("JvFilenameEdit1", {104, 16, 377, 21},
                                 QStringLiteral("Fichier KRV (*.KRV)|*.KRV|Tous les fichiers (*.*)|*.*"),
                                 QStringLiteral("KRV")))
    , Label1(CreerEtiquette("Label1", QStringLiteral("Fichier à déchiffrer"), {8, 20, 87, 13}))
    , Label2(CreerEtiquette("Label2", QStringLiteral("Fichier déchiffré"), {8, 52, 75, 13}))
    , JvFilenameEdit2(CreerBoite("JvFilenameEdit2", {104, 48, 377, 21}, QStringLiteral("Tous les fichiers (*.*)|*.*"),
                                 QStringLiteral("TXT")))
    , Button1(CreerBouton(QStringLiteral("Déchiffrer")))
    , Label3(CreerEtiquette("Label3", QStringLiteral("Grille (obligatoire)"), {8, 84, 80, 13}))
    , JvFilenameEdit3(CreerBoite("JvFilenameEdit3", {104, 80, 379, 21},
                                 QStringLiteral("Fichiers grille KRV (*.KGL)|*.KGL"), {},
                                 ofHideReadOnly | ofFileMustExist))
    , StatusBar1(CreerBarreEtat())
    , CheckBox1(CreerCaseModeSecurise())
{
    // Without a grid set there is nothing to decrypt with.
    Button1->setEnabled(false);
    // What a screen reader says of each box: its caption, and what the
    // caption leaves unsaid, such as why the button waits.
    JvFilenameEdit1->SetEtiquette(Label1);
    JvFilenameEdit2->SetEtiquette(Label2);
    JvFilenameEdit3->SetEtiquette(Label3);
    JvFilenameEdit2->SetDescription(QStringLiteral("Nom proposé d'après le fichier à déchiffrer"));
    JvFilenameEdit3->SetDescription(
        QStringLiteral("Fichier .KGL du jeu de grilles dont le chiffrement est parti ; "
                       "« Déchiffrer » attend qu'il nomme un fichier existant"));
    DefinirOrdreTabulation({JvFilenameEdit1, JvFilenameEdit2, Button1, JvFilenameEdit3, CheckBox1});
    DefinirControlesExecution({JvFilenameEdit1, JvFilenameEdit2, JvFilenameEdit3, Button1, CheckBox1, StatusBar1});
    Relier(JvFilenameEdit1, &BoiteNomFichier::Change, [this] { JvFilenameEdit1Change(); });
    Relier(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    Relier(JvFilenameEdit3, &BoiteNomFichier::Change, [this] { JvFilenameEdit3Change(); });
    // An empty grid box gets the set that decrypts the input, once found.
    auto* proposition = new PropositionJeu(JvFilenameEdit1, JvFilenameEdit3, CheckBox1, this);
    Relier(JvFilenameEdit1, &BoiteNomFichier::Change, [proposition] { proposition->Chercher(); });
    // Said aloud: a box filled behind the user's back, and a button that
    // becomes active, are otherwise found only by going there.
    Relier(proposition, &PropositionJeu::Propose, [this] {
        Annoncer(QStringLiteral("Jeu de grilles proposé : %1.").arg(QFileInfo(JvFilenameEdit3->text()).fileName()));
    });
    FormCreate();
}

void TForm1::FormCreate()
{
    OuvrirDansDossierProgramme({JvFilenameEdit1, JvFilenameEdit2, JvFilenameEdit3});
    // Grid sets are written beside the input: look for one there first.
    JvFilenameEdit3->SetDossierDe(JvFilenameEdit1);
}

void TForm1::JvFilenameEdit1Change()
{
    JvFilenameEdit2->SetFileName(ProposerNomDechiffre(JvFilenameEdit1->FileName()));
}

void TForm1::Button1Click()
{
    ExecuterOuAnnuler(ExecuterDechiffrement, QStringLiteral("Déchiffrement"));
}

void TForm1::JvFilenameEdit3Change()
{
    // Any existing file but a folder counts; whether it belongs to a grid set
    // is found out by the run.
    const QFileInfo grille(JvFilenameEdit3->text());
    Button1->setEnabled(grille.exists() && !grille.isDir());
}

} // namespace noxkrv::UKRVDechiffre
