// The look of both windows as designed: caption, place and size, every
// control's place, anchoring, text and settings, the focus order, and texts
// that fit their controls in the font we use.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <utility>

#include "platform/widgets/PlacementEcran.hpp"
#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"
#include "window/TraductionsQt.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

// Growth applied in geometrie: a control anchored right moves 50 pixels, one docked at the bottom
// moves down 30 and widens 50, so Button1 goes from x 402 to 452 and StatusBar1 from y 174 to 204.
constexpr QSize agrandissement(50, 30);

// Filters are description|pattern pairs joined by '|', and are compared with Filter() as whole
// strings.
const char* const tousLesFichiers = "Tous les fichiers (*.*)|*.*";
const char* const fichiersKrv = "Fichier KRV (*.KRV)|*.KRV|Tous les fichiers (*.*)|*.*";
const char* const grilles = "Fichiers grille KRV (*.KGL)|*.KGL";
// Shared by both windows' CheckBox1 rows in textes.
const char* const modeSecurise = "Mode sécurisé (vérification de la validité de la grille pour chaque octet codé)";

} // namespace

class FenetresTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it builds the application object, so IsolerDossierPersonnel has
    // run before any window is created.
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    // One row per window: its name for CreerFenetre, the expected caption and the top-left corner
    // of its outer frame.
    void fenetre_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("chiffrement") << "chiffrement"
                                     << "NoxKRV-Chiffrement-" << QPoint(248, 144);
        QTest::newRow("dechiffrement") << "dechiffrement"
                                       << "NoxKRV-Dechiffrement-" << QPoint(325, 198);
    }
    void fenetre()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, titre);
        QFETCH(QPoint, position);
        auto f = CreerFenetre(fenetre);
        // The window is shown first because frameGeometry only includes the window frame and the
        // final place once the window is shown.
        f->show();
        QCOMPARE(f->windowTitle(), titre);
        QCOMPARE(f->frameGeometry().topLeft(), position);
        QCOMPARE(f->size(), QSize(490, 193));
        QCOMPARE(f->minimumSize(), QSize(490, 193));
        // Maximum larger than minimum in both directions means the user can resize the window.
        QVERIFY(f->maximumSize().width() > 490 && f->maximumSize().height() > 193); // sizeable
        QCOMPARE(f->backgroundRole(), QPalette::Button);
        // QFontInfo reports the font actually resolved, so this fails if the family is missing and
        // a substitute is used.
        QCOMPARE(QFontInfo(f->font()).family(), QStringLiteral("Liberation Sans Narrow"));
        QCOMPARE(QFontInfo(f->font()).pixelSize(), 11);
    }

    void geometrie_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QRect>("agrandie"); // after the window grew by 50 x 30

        // Adds a row named "<window> <control>" through addRow's printf-style format.
        const auto ligne = [](const char* fenetre, const char* nom, QRect place, QRect agrandie) {
            QTest::addRow("%s %s", fenetre, nom) << fenetre << nom << place << agrandie;
        };
        // Anchored left and top: does not move.
        const auto fixe = [&](const char* fenetre, const char* nom, QRect place) {
            // Anchored left and top, so the expected rectangle after growing is the one before.
            ligne(fenetre, nom, place, place);
        };
        // Anchored left, top and right: widens with the window.
        const auto large = [&](const char* fenetre, const char* nom, QRect place) {
            // Only the right edge moves: {88, 16, 393, 21} becomes {88, 16, 443, 21} after the
            // window grows 50 wide.
            ligne(fenetre, nom, place, place.adjusted(0, 0, agrandissement.width(), 0));
        };

        fixe("chiffrement", "Label1", {8, 20, 75, 13});
        fixe("chiffrement", "Label2", {8, 52, 63, 13});
        fixe("chiffrement", "Label3", {8, 84, 23, 13});
        fixe("chiffrement", "Label4", {88, 104, 244, 13});
        large("chiffrement", "JvFilenameEdit1", {88, 16, 393, 21});
        large("chiffrement", "JvFilenameEdit2", {88, 48, 393, 21});
        large("chiffrement", "JvFilenameEdit3", {88, 80, 395, 21});
        fixe("chiffrement", "CheckBox1", {16, 128, 217, 33});

        fixe("dechiffrement", "Label1", {8, 20, 87, 13});
        fixe("dechiffrement", "Label2", {8, 52, 75, 13});
        fixe("dechiffrement", "Label3", {8, 84, 80, 13});
        large("dechiffrement", "JvFilenameEdit1", {104, 16, 377, 21});
        large("dechiffrement", "JvFilenameEdit2", {104, 48, 377, 21});
        large("dechiffrement", "JvFilenameEdit3", {104, 80, 379, 21});
        fixe("dechiffrement", "CheckBox1", {16, 128, 217, 33});

        // Rows shared by both windows: Button1 keeps 490 - 477 = 13 pixels to the right edge, and
        // StatusBar1 sits at 193 - 19 = 174, then 223 - 19 = 204 after growth.
        for (const char* fenetre : {"chiffrement", "dechiffrement"}) {
            // Anchored top and right: keeps its distance to the right edge.
            ligne(fenetre, "Button1", {402, 144, 75, 25}, {452, 144, 75, 25});
            // Docked at the bottom, over the whole width.
            ligne(fenetre, "StatusBar1", {0, 174, 490, 19}, {0, 204, 540, 19});
        }
    }
    // Grows the window, then shrinks it back, so a control must return to its place and not build
    // up offsets.
    void geometrie()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, nom);
        QFETCH(QRect, place);
        QFETCH(QRect, agrandie);
        auto f = CreerFenetre(fenetre);
        f->show();
        // Trouver takes a char pointer, hence the Latin-1 conversion of the row's control name.
        auto* controle = Trouver<QWidget>(*f, nom.toLatin1().constData());
        QVERIFY(controle);
        QCOMPARE(controle->geometry(), place);
        // Geometry is read straight after the resize, so children must be placed while the resize
        // is handled, not later in the event loop.
        f->resize(f->size() + agrandissement);
        QCOMPARE(controle->geometry(), agrandie);
        // Back to 490 x 193, the minimum size.
        f->resize(f->size() - agrandissement);
        QCOMPARE(controle->geometry(), place);
    }

    void textes_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("texte");
        QTest::newRow("chiffrement Label1") << "chiffrement"
                                            << "Label1"
                                            << "Fichier à chiffrer";
        QTest::newRow("chiffrement Label2") << "chiffrement"
                                            << "Label2"
                                            << "Fichier chiffré";
        QTest::newRow("chiffrement Label3") << "chiffrement"
                                            << "Label3"
                                            << "Grille";
        QTest::newRow("chiffrement Label4") << "chiffrement"
                                            << "Label4"
                                            << "(Si vide alors on part d'une nouvelle grille aléatoire)";
        QTest::newRow("chiffrement Button1") << "chiffrement"
                                             << "Button1"
                                             << "Chiffrer";
        QTest::newRow("chiffrement CheckBox1") << "chiffrement"
                                               << "CheckBox1" << modeSecurise;
        QTest::newRow("dechiffrement Label1") << "dechiffrement"
                                              << "Label1"
                                              << "Fichier à déchiffrer";
        QTest::newRow("dechiffrement Label2") << "dechiffrement"
                                              << "Label2"
                                              << "Fichier déchiffré";
        QTest::newRow("dechiffrement Label3") << "dechiffrement"
                                              << "Label3"
                                              << "Grille (obligatoire)";
        QTest::newRow("dechiffrement Button1") << "dechiffrement"
                                               << "Button1"
                                               << "Déchiffrer";
        QTest::newRow("dechiffrement CheckBox1") << "dechiffrement"
                                                 << "CheckBox1" << modeSecurise;
    }
    void textes()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, nom);
        QFETCH(QString, texte);
        // Only the text property is read, so the window is not shown here.
        auto f = CreerFenetre(fenetre);
        auto* controle = Trouver<QWidget>(*f, nom.toLatin1().constData());
        QVERIFY(controle);
        // property("text") covers labels, buttons and check boxes alike; a control without that
        // property yields an empty string and the comparison fails.
        QCOMPARE(controle->property("text").toString(), texte);
    }

    // Every text is whole in its control: labels on one line, the check
    // box's text on two lines, the button's inside its frame.
    void textesVisibles_data() { DonneesDesDeuxFenetres(); }
    void textesVisibles()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        f->show();
        // Direct or nested children named Label followed by one digit.
        const auto etiquettes = f->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label\\d$")));
        // The encryption window has Label1 to Label4, the decryption window Label1 to Label3.
        QCOMPARE(etiquettes.size(), fenetre == u"chiffrement" ? 4 : 3);
        for (const QLabel* etiquette : etiquettes) {
            const QFontMetrics mesure(etiquette->font());
            // The unwrapped width of the text fits, so the label shows it on one line without
            // clipping.
            QVERIFY2(mesure.horizontalAdvance(etiquette->text()) <= etiquette->width(),
                     qPrintable(etiquette->objectName()));
            QVERIFY2(mesure.height() <= etiquette->height(), qPrintable(etiquette->objectName()));
        }

        auto* caseACocher = Trouver<CaseACocherMultiligne>(*f, "CheckBox1");
        QVERIFY(caseACocher);
        const QFontMetrics mesure(caseACocher->font());
        const QRect zone = caseACocher->RectTexte();
        // Measures with left alignment, vertical centring and word wrap inside the area RectTexte
        // returns.
        const int alignement = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        const QRect texte = mesure.boundingRect(zone, alignement, caseACocher->text());
        // Height of a single line measured the same way, used as the unit for counting lines.
        const int uneLigne = mesure.boundingRect(zone, alignement, QStringLiteral("M")).height();
        QVERIFY(zone.contains(texte));
        // More than one line and at most two; the +1 allows for rounding, so with 13-pixel lines
        // the text must be 14 to 27 pixels high.
        QVERIFY(texte.height() > uneLigne && texte.height() <= 2 * uneLigne + 1); // two lines

        auto* bouton = Trouver<QPushButton>(*f, "Button1");
        // PM_ButtonMargin applies on each side, hence twice the margin in the width check.
        const int marge = bouton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, bouton);
        QVERIFY(bouton->fontMetrics().horizontalAdvance(bouton->text()) + 2 * marge <= bouton->width());
    }

    // Only the encryption window has Label4; it alone among its labels is italic.
    void italique()
    {
        auto f = CreerFenetre(QStringLiteral("chiffrement"));
        for (const QLabel* etiquette : f->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label\\d$"))))
            QCOMPARE(etiquette->font().italic(), etiquette->objectName() == u"Label4");
    }

    // options holds the OR of the dialog flags as an unsigned, and extension is the default
    // extension without a dot.
    void boites_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<unsigned>("options");
        QTest::newRow("chiffrement JvFilenameEdit1")
            << "chiffrement"
            << "JvFilenameEdit1" << tousLesFichiers << "" << unsigned(ofHideReadOnly);
        QTest::newRow("chiffrement JvFilenameEdit2")
            << "chiffrement"
            << "JvFilenameEdit2" << fichiersKrv << "" << unsigned(ofHideReadOnly);
        QTest::newRow("chiffrement JvFilenameEdit3") << "chiffrement"
                                                     << "JvFilenameEdit3" << grilles << "" << unsigned(ofHideReadOnly);
        QTest::newRow("dechiffrement JvFilenameEdit1")
            << "dechiffrement"
            << "JvFilenameEdit1" << fichiersKrv << "KRV" << unsigned(ofHideReadOnly);
        QTest::newRow("dechiffrement JvFilenameEdit2")
            << "dechiffrement"
            << "JvFilenameEdit2" << tousLesFichiers << "TXT" << unsigned(ofHideReadOnly);
        // Only the decryption grid box requires the chosen file to exist.
        QTest::newRow("dechiffrement JvFilenameEdit3")
            << "dechiffrement"
            << "JvFilenameEdit3" << grilles << "" << unsigned(ofHideReadOnly | ofFileMustExist);
    }
    void boites()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, nom);
        QFETCH(QString, filtre);
        QFETCH(QString, extension);
        QFETCH(unsigned, options);
        auto f = CreerFenetre(fenetre);
        // Each file box is looked up with its own type so its dialog settings can be read.
        auto* boite = Trouver<BoiteNomFichier>(*f, nom.toLatin1().constData());
        QVERIFY(boite);
        QCOMPARE(boite->Filter(), filtre);
        QCOMPARE(boite->DefaultExt(), extension);
        QCOMPARE(boite->DialogOptions(), options);
        // A box starts with no file name.
        QCOMPARE(boite->FileName(), std::string());
        // Set by FormCreate: the program's folder, without a trailing separator.
        QCOMPARE(boite->InitialDir(), QCoreApplication::applicationDirPath());
        QVERIFY(!boite->InitialDir().endsWith(u'/'));
    }

    // The decryption button starts disabled, since its grid box is empty (ordreTabulation enables
    // it by filling that box with an existing file).
    void etatInitial_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<bool>("boutonActif");
        QTest::newRow("chiffrement") << "chiffrement" << true;
        QTest::newRow("dechiffrement") << "dechiffrement" << false;
    }
    void etatInitial()
    {
        QFETCH(QString, fenetre);
        QFETCH(bool, boutonActif);
        auto f = CreerFenetre(fenetre);
        // Focus is checked only after Activer succeeds, since QApplication::focusWidget is null
        // while no window of the application is active.
        QVERIFY(Activer(*f));
        QCOMPARE(QApplication::focusWidget(), Trouver<QWidget>(*f, "JvFilenameEdit1"));
        QCOMPARE(Trouver<QPushButton>(*f, "Button1")->isEnabled(), boutonActif);
        QVERIFY(!Trouver<QCheckBox>(*f, "CheckBox1")->isChecked());
        // The status bar starts with no text.
        QCOMPARE(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText(), QString());
    }

    // Tab visits the boxes, the button and the check box in the designed
    // order, and nothing else; Shift+Tab goes back.
    void ordreTabulation_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<bool>("grilleExistante");
        QTest::addColumn<QStringList>("ordre");
        // Starting from JvFilenameEdit1, the order ends on it again, so the chain wraps around.
        const QStringList complet {"JvFilenameEdit2", "Button1", "JvFilenameEdit3", "CheckBox1", "JvFilenameEdit1"};
        QTest::newRow("chiffrement") << "chiffrement" << false << complet;
        QTest::newRow("dechiffrement, bouton actif") << "dechiffrement" << true << complet;
        // With the decryption button disabled, Tab skips it.
        QTest::newRow("dechiffrement, bouton inactif")
            << "dechiffrement" << false
            << QStringList {"JvFilenameEdit2", "JvFilenameEdit3", "CheckBox1", "JvFilenameEdit1"};
    }
    void ordreTabulation()
    {
        QFETCH(QString, fenetre);
        QFETCH(bool, grilleExistante);
        QFETCH(QStringList, ordre);
        auto f = CreerFenetre(fenetre);
        // The test program's own file is a file sure to exist, which enables the decryption
        // button.
        if (grilleExistante)
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")
                ->SetFileName(QCoreApplication::applicationFilePath().toStdString());
        QVERIFY(Activer(*f));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("JvFilenameEdit1"));
        for (const QString& suivant : ordre) {
            // Each Tab goes to whichever widget holds focus now, so the loop follows the chain
            // step by step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), suivant);
        }
        // Shift+Tab from JvFilenameEdit1 goes back to CheckBox1, the step before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CheckBox1"));
    }

    // Where a window of the designed outer size (498 x 227) opens on a
    // screen's free area, in device-independent pixels: 1024 x 768 at a scale
    // factor of 1.5 gives 683 x 512, at 2 it gives 512 x 384.
    void positionSurEcran_data()
    {
        QTest::addColumn<QPoint>("souhaitee");
        QTest::addColumn<QRect>("disponible");
        QTest::addColumn<QPoint>("attendue");
        // 248 + 498 = 746 and 144 + 227 = 371, so the next row's 746 x 371 area fits exactly.
        QTest::newRow("tient") << QPoint(248, 144) << QRect(0, 0, 1400, 900) << QPoint(248, 144);
        QTest::newRow("tient tout juste") << QPoint(248, 144) << QRect(0, 0, 746, 371) << QPoint(248, 144);
        // One pixel short on the right: x moves left by one, to 247.
        QTest::newRow("dépasse à droite d'un pixel") << QPoint(248, 144) << QRect(0, 0, 745, 900) << QPoint(247, 144);
        // x becomes 683 - 498 = 185; y is kept since 198 + 227 fits in 512.
        QTest::newRow("dépasse à droite") << QPoint(325, 198) << QRect(0, 0, 683, 512) << QPoint(185, 198);
        // x becomes 512 - 498 = 14 and y 384 - 227 = 157.
        QTest::newRow("dépasse à droite et en bas") << QPoint(325, 198) << QRect(0, 0, 512, 384) << QPoint(14, 157);
        // A corner above the area's top is moved down to it, 32.
        QTest::newRow("sous un panneau") << QPoint(248, 10) << QRect(0, 32, 1024, 736) << QPoint(248, 32);
        // The area starts at x 1400 on a second screen, so x is raised to 1400, and y 144 fits
        // within 768.
        QTest::newRow("second écran") << QPoint(248, 144) << QRect(1400, 0, 1024, 768) << QPoint(1400, 144);
        // A window larger than the area goes to the area's top-left corner.
        QTest::newRow("écran plus petit que la fenêtre") << QPoint(248, 144) << QRect(0, 0, 400, 200) << QPoint(0, 0);
    }
    void positionSurEcran()
    {
        QFETCH(QPoint, souhaitee);
        QFETCH(QRect, disponible);
        QFETCH(QPoint, attendue);
        // PositionSurEcran is called directly, without a window or a real screen.
        QCOMPARE(PositionSurEcran(souhaitee, QSize(498, 227), disponible), attendue);
    }

    // Shrunk as far as it goes, a window keeps every control whole, none
    // over another.
    void tailleMinimale_data() { DonneesDesDeuxFenetres(); }
    void tailleMinimale()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        f->show();
        // Asking for less than the minimum leaves the window at its minimum size.
        f->resize(320, 150);
        QCOMPARE(f->size(), QSize(490, 193));
        QList<QWidget*> controles;
        // Only visible direct children of the window are counted as controls.
        for (QWidget* controle : f->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!controle->isHidden())
                controles << controle;
        // The encryption window has four labels, three boxes, a check box, a button and a status
        // bar, 10 in all; the decryption window lacks Label4.
        QCOMPARE(controles.size(), fenetre == u"chiffrement" ? 10 : 9);
        for (QWidget* controle : controles) {
            QVERIFY2(f->rect().contains(controle->geometry()), qPrintable(controle->objectName()));
            // Each pair is checked both ways; a control is not compared with itself.
            for (QWidget* autre : controles)
                QVERIFY2(autre == controle || !autre->geometry().intersects(controle->geometry()),
                         qPrintable(controle->objectName() + " / " + autre->objectName()));
        }
    }

    // The program's icon, built in: drawn, not blank, at the sizes title
    // bars and task bars ask for.
    void icone_data() { DonneesDesDeuxFenetres(); }
    void icone()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        const QIcon icone = f->windowIcon();
        QVERIFY(!icone.isNull());
        for (const int cote : {16, 32, 48}) {
            // Each size must be listed as available, not only scaled from another size.
            QVERIFY(icone.availableSizes().contains(QSize(cote, cote)));
            const QImage image = icone.pixmap(cote).toImage();
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // a rounded corner
            // The centre pixel, such as (8, 8) at 16, must be fully opaque.
            QCOMPARE(image.pixelColor(cote / 2, cote / 2).alpha(), 255);
        }
    }

    // The file a program is started with, as the file manager opens a file
    // of the types its desktop entry claims: a grid set's file (any of the
    // three, extension in capitals as written) fills the grid box with its
    // set's grid file; any other file, the input box.
    void argument_data()
    {
        // entree is the expected text of the input box, grille that of the grid box; the other box
        // stays empty.
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("grille");
        for (const char* fenetre : {"chiffrement", "dechiffrement"}) {
            QTest::addRow("%s KGL", fenetre) << fenetre << "/cles/DEBUT.KGL"
                                             << ""
                                             << "/cles/DEBUT.KGL";
            // Only the last extension changes: the .~2~ part of the name is kept.
            QTest::addRow("%s KEC", fenetre) << fenetre << "/cles/FIN-CHIFFRE.~2~.KEC"
                                             << ""
                                             << "/cles/FIN-CHIFFRE.~2~.KGL";
            // A relative path stays relative, with only its extension changed.
            QTest::addRow("%s KPR", fenetre) << fenetre << "DEBUT.KPR"
                                             << ""
                                             << "DEBUT.KGL";
            QTest::addRow("%s KRV", fenetre) << fenetre << "/d/note.KRV"
                                             << "/d/note.KRV"
                                             << "";
            // A lowercase kpr is not taken as a set file and fills the input box.
            QTest::addRow("%s kpr", fenetre) << fenetre << "/d/diaporama.kpr"
                                             << "/d/diaporama.kpr"
                                             << "";
        }
    }
    void argument()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, argument);
        QFETCH(QString, entree);
        QFETCH(QString, grille);
        auto f = CreerFenetre(fenetre);
        // OuvrirArgument is called directly, with the text a launch would pass.
        f->OuvrirArgument(argument);
        QCOMPARE(Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->text(), entree);
        QCOMPARE(Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->text(), grille);
    }

    // The file list gives sizes and dates in French, whatever the system's
    // locale (C, as the tests run); a screen reader reads the same texts.
    void tailleEtDateEnFrancais()
    {
        Dossier dossier;
        // Both files get the same modification time, so both lines expect the same date text.
        const QDateTime quand(QDate(2026, 12, 18), QTime(9, 5));
        // 256 bytes are shown in bytes; 1792 / 1024 = 1.75, shown as "1,75 Kio" with a French
        // decimal comma and binary unit.
        for (const auto& [nom, taille] : {std::pair("grille.KGL", 256), std::pair("programme.KPR", 1792)}) {
            QVERIFY(Ecrire(dossier / nom, Octets(taille)));
            QFile fichier(QString::fromStdString(dossier / nom));
            // setFileTime needs an open file, and runs after Ecrire so the write does not change
            // the time again.
            QVERIFY(fichier.open(QIODevice::ReadWrite));
            QVERIFY(fichier.setFileTime(quand, QFileDevice::FileModificationTime));
        }
        auto f = CreerFenetre(QStringLiteral("chiffrement"));
        auto* boite = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1");
        // The dialog opens in the folder holding only the two files.
        boite->SetInitialDir(QString::fromStdString(dossier / ""));
        QMap<QString, QStringList> lignes; // name: size, date
        // The callback receives the file dialog that Parcourir opens, reads its list and answers
        // with an empty string.
        BoiteNomFichier::RepondreAuxDialogues([&lignes](QFileDialog& dialogue) {
            dialogue.show();
            // "treeView" is the object name of the detail list in Qt's own file dialog.
            auto* liste = dialogue.findChild<QTreeView*>(QStringLiteral("treeView"));
            const QAbstractItemModel* modele = liste->model();
            // In Qt's file system model, column 0 is the name, 1 the size, 2 the type and 3 the
            // modification date.
            auto texte = [&](int ligne, int colonne) {
                return modele->index(ligne, colonne, liste->rootIndex()).data().toString();
            };
            // Sizes and dates come from a thread of Qt's model; without them
            // no line is read, and the comparisons below say so.
            const bool lus = QTest::qWaitFor([&] {
                return modele->rowCount(liste->rootIndex()) == 2 && !texte(0, 3).isEmpty() && !texte(1, 3).isEmpty();
            });
            if (!lus)
                return QString();
            // Rows are keyed by file name, so their order in the list does not matter.
            for (int ligne = 0; ligne < modele->rowCount(liste->rootIndex()); ++ligne)
                lignes[texte(ligne, 0)] = QStringList {texte(ligne, 1), texte(ligne, 3)};
            return QString();
        });
        boite->Parcourir();
        // Clears the callback, which holds lignes by reference, so later dialogs no longer use it.
        BoiteNomFichier::RepondreAuxDialogues({});
        // value gives an empty list for a name never read, and the comparison fails.
        QCOMPARE(lignes.value(QStringLiteral("grille.KGL")), (QStringList {"256 octets", "18 déc. 2026 09:05"}));
        QCOMPARE(lignes.value(QStringLiteral("programme.KPR")), (QStringList {"1,75 Kio", "18 déc. 2026 09:05"}));
    }

    // Qt's own dialogs speak French, like the rest of the program. Last of
    // this suite: the translations stay installed.
    void dialoguesEnFrancais()
    {
        // ParlerFrancais installs the translations on the application and reports whether that
        // worked.
        QVERIFY(ParlerFrancais(*QCoreApplication::instance()));
        auto f = CreerFenetre(QStringLiteral("chiffrement"));
        QStringList textes;
        BoiteNomFichier::RepondreAuxDialogues([&textes](QFileDialog& dialogue) {
            // Object names of the labels in Qt's own file dialog.
            for (const char* nom : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                textes << dialogue.findChild<QLabel*>(QString::fromLatin1(nom))->text();
            textes << dialogue.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
            return QString();
        });
        Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->Parcourir();
        BoiteNomFichier::RepondreAuxDialogues({});
        // The '&' in the file name label marks its keyboard shortcut letter.
        QCOMPARE(textes, (QStringList {"Voir dans :", "&Nom de fichier :", "Fichiers de type :", "Annuler"}));
    }
};

// QTEST_MAIN builds the application, calls initMain and runs the slots in declaration order, which
// keeps dialoguesEnFrancais last; the moc include is needed because this Q_OBJECT class is
// declared in the .cpp file.
QTEST_MAIN(FenetresTest)
#include "FenetresTest.moc"
