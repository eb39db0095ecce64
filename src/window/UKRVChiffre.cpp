/*
 * Builds the encryption window. The constructor creates each control through FenetreKRV's helpers,
 * gives each file box its caption and description for screen readers, sets the tab order and the
 * controls a run involves, and wires the input box and the button before calling FormCreate.
 * Editing the input's name rewrites the cipher box; the button hands ExecuterChiffrement to
 * ExecuterOuAnnuler.
 */
#include "window/UKRVChiffre.hpp"

#include <QLabel>
#include <QPushButton>

#include "run/ExecutionChiffrement.hpp"

namespace noxkrv::UKRVChiffre {

namespace {

// Returns the label it was given, so it can wrap a creation call inside the initializer list; the
// font is edited as a copy and then set back.
QLabel* EnItalique(QLabel* etiquette)
{
    QFont police = etiquette->font();
    police.setItalic(true);
    etiquette->setFont(police);
    return etiquette;
}

} // namespace

TForm1::TForm1()
    : FenetreKRV(QStringLiteral("NoxKRV-Chiffrement-"), QPoint(248, 144))
    , JvFilenameEdit1(CreerBoite("JvFilenameEdit1", {88, 16, 393, 21}, QStringLiteral("Tous les fichiers (*.*)|*.*")))
    , Label1(CreerEtiquette("Label1", QStringLiteral("Fichier à chiffrer"), {8, 20, 75, 13}))
    , Label2(CreerEtiquette("Label2", QStringLiteral("Fichier chiffré"), {8, 52, 63, 13}))
    , JvFilenameEdit2(CreerBoite("JvFilenameEdit2", {88, 48, 393, 21},
                                 QStringLiteral("Fichier KRV (*.KRV)|*.KRV|Tous les fichiers (*.*)|*.*")))
    , Button1(CreerBouton(QStringLiteral("Chiffrer")))
    , Label3(CreerEtiquette("Label3", QStringLiteral("Grille"), {8, 84, 23, 13}))
    , JvFilenameEdit3(
          CreerBoite("JvFilenameEdit3", {88, 80, 395, 21}, QStringLiteral("Fichiers grille KRV (*.KGL)|*.KGL")))
    , StatusBar1(CreerBarreEtat())
    , Label4(EnItalique(CreerEtiquette(
          "Label4", QStringLiteral("(Si vide alors on part d'une nouvelle grille aléatoire)"), {88, 104, 244, 13})))
    , CheckBox1(CreerCaseModeSecurise())
{
    // What a screen reader says of each box: its caption, and what the
    // caption leaves unsaid.
    JvFilenameEdit1->SetEtiquette(Label1);
    JvFilenameEdit2->SetEtiquette(Label2);
    JvFilenameEdit3->SetEtiquette(Label3);
    JvFilenameEdit2->SetDescription(QStringLiteral("Nom proposé d'après le fichier à chiffrer"));
    JvFilenameEdit3->SetDescription(Label4->text());
    DefinirOrdreTabulation({JvFilenameEdit1, JvFilenameEdit2, Button1, JvFilenameEdit3, CheckBox1});
    DefinirControlesExecution({JvFilenameEdit1, JvFilenameEdit2, JvFilenameEdit3, Button1, CheckBox1, StatusBar1});
    // Only the input box is wired: the grid box may stay empty, which Label4's caption says means
    // a new random grid.
    Relier(JvFilenameEdit1, &BoiteNomFichier::Change, [this] { JvFilenameEdit1Change(); });
    Relier(Button1, &QPushButton::clicked, [this] { Button1Click(); });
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
    // Runs on every change of the input, so any name typed into the cipher box by hand is
    // replaced.
    JvFilenameEdit2->SetFileName(ProposerNomChiffre(JvFilenameEdit1->FileName()));
}

void TForm1::Button1Click()
{
    ExecuterOuAnnuler(ExecuterChiffrement, QStringLiteral("Chiffrement"));
}

} // namespace noxkrv::UKRVChiffre
