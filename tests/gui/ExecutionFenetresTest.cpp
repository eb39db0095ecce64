// What the windows do: the proposed output names, the decryption button that
// waits for a grid file, whole runs from the button (and from the keyboard
// alone), and failed runs shown in the modal box.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>

#include "platform/ErreursFichier.hpp"
#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

const QRegularExpression termine(QStringLiteral("^Terminé en \\d+ms$"));

const char* const extensionsJeu[] = {".KGL", ".KEC", ".KPR"};

bool JeuxEgaux(const Dossier& dossier, const std::string& a, const std::string& b)
{
    for (const char* extension : extensionsJeu) {
        const QByteArray premier = Lire(dossier / (a + extension).c_str());
        if (premier.isEmpty() || premier != Lire(dossier / (b + extension).c_str()))
            return false;
    }
    return true;
}

bool JeuPresent(const Dossier& dossier, const std::string& base)
{
    for (const char* extension : extensionsJeu)
        if (!Existe(dossier / (base + extension).c_str()))
            return false;
    return true;
}

bool JeuAbsent(const Dossier& dossier, const std::string& base)
{
    for (const char* extension : extensionsJeu)
        if (Existe(dossier / (base + extension).c_str()))
            return false;
    return true;
}

// Fills the boxes of a window as the user would by typing.
void Saisir(BoiteNomFichier* boite, const std::string& texte)
{
    boite->clear();
    QTest::keyClicks(boite, QString::fromStdString(texte));
}

} // namespace

class ExecutionFenetresTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    void cleanup() { BoiteNomFichier::RepondreAuxDialogues({}); }

    void proposition_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::newRow("chiffrement, extension") << "chiffrement"
                                                << "/d/rapport.txt"
                                                << "/d/rapport.KRV";
        QTest::newRow("chiffrement, sans extension") << "chiffrement"
                                                     << "/d/rapport"
                                                     << "/d/rapport.KRV";
        QTest::newRow("chiffrement, point dans le dossier") << "chiffrement"
                                                            << "/d.v2/rapport"
                                                            << "/d.v2/rapport.KRV";
        QTest::newRow("chiffrement, point final") << "chiffrement"
                                                  << "/d/rapport."
                                                  << "/d/rapport.KRV";
        QTest::newRow("chiffrement, deux extensions") << "chiffrement"
                                                      << "a.tar.gz"
                                                      << "a.tar.KRV";
        QTest::newRow("chiffrement, déjà KRV") << "chiffrement"
                                               << "/d/a.KRV"
                                               << "/d/a.KRV";
        QTest::newRow("chiffrement, vide") << "chiffrement"
                                           << ""
                                           << ".KRV";
        QTest::newRow("dechiffrement, KRV") << "dechiffrement"
                                            << "/d/rapport.KRV"
                                            << "/d/rapport.TXT";
        QTest::newRow("dechiffrement, sans extension") << "dechiffrement"
                                                       << "/d/rapport"
                                                       << "/d/rapport.TXT";
        QTest::newRow("dechiffrement, point dans le dossier") << "dechiffrement"
                                                              << "/d.v2/rapport"
                                                              << "/d.v2/rapport.TXT";
        QTest::newRow("dechiffrement, vide") << "dechiffrement"
                                             << ""
                                             << ".TXT";
    }
    void proposition()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        auto f = CreerFenetre(fenetre);
        auto* boiteEntree = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1");
        // A last keystroke that erases leaves the box with the row's text.
        QTest::keyClicks(boiteEntree, entree + u'x');
        QTest::keyClick(boiteEntree, Qt::Key_Backspace);
        QCOMPARE(Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2")->text(), sortie);
    }

    // Each change of the input box, typed or chosen, replaces the output box,
    // even a name the user typed there.
    void propositionRemplaceLaSortie_data() { DonneesDesDeuxFenetresEtExtensions(); }
    void propositionRemplaceLaSortie()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, extension);
        auto f = CreerFenetre(fenetre);
        auto* entree = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1");
        auto* sortie = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2");

        QTest::keyClicks(entree, QStringLiteral("/d/ab"));
        QCOMPARE(sortie->text(), "/d/ab" + extension);
        QTest::keyClicks(sortie, QStringLiteral("-mien"));
        QCOMPARE(sortie->text(), "/d/ab" + extension + "-mien");
        QTest::keyClick(entree, Qt::Key_C);
        QCOMPARE(sortie->text(), "/d/abc" + extension);

        BoiteNomFichier::RepondreAuxDialogues([](QFileDialog&) { return QStringLiteral("/e/choisi.dat"); });
        entree->Parcourir();
        QCOMPARE(sortie->text(), "/e/choisi" + extension);
    }

    // While the grid box is empty its dialog opens in the input's folder,
    // where the runs leave their grid sets; a name in the grid box wins, and
    // without a usable input folder the dialog opens in the program's.
    void dossierDialogueGrille_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("entree"); // "" or a name in the test's folders
        QTest::addColumn<QString>("grille");
        QTest::addColumn<QString>("dossier"); // "entrées", "grilles" or "programme"
        for (const char* fenetre : {"chiffrement", "dechiffrement"}) {
            QTest::addRow("%s, entrée présente", fenetre) << fenetre << "entrees/lettre.txt"
                                                          << ""
                                                          << "entrées";
            QTest::addRow("%s, entrée vide", fenetre) << fenetre << ""
                                                      << ""
                                                      << "programme";
            QTest::addRow("%s, dossier d'entrée absent", fenetre) << fenetre << "absent/lettre.txt"
                                                                  << ""
                                                                  << "programme";
            QTest::addRow("%s, grille nommée", fenetre) << fenetre << "entrees/lettre.txt"
                                                        << "grilles/DEBUT.KGL"
                                                        << "grilles";
        }
    }
    void dossierDialogueGrille()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, entree);
        QFETCH(QString, grille);
        QFETCH(QString, dossier);
        Dossier racine;
        const QString chemin = QString::fromStdString(racine / "");
        QVERIFY(QDir(chemin).mkpath(QStringLiteral("entrees")) && QDir(chemin).mkpath(QStringLiteral("grilles")));
        const auto dans = [&chemin](const QString& nom) { return nom.isEmpty() ? nom : QDir(chemin).filePath(nom); };
        auto f = CreerFenetre(fenetre);
        Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->setText(dans(entree));
        Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->setText(dans(grille));

        QString ouvert;
        BoiteNomFichier::RepondreAuxDialogues([&ouvert](QFileDialog& dialogue) {
            ouvert = dialogue.directory().absolutePath();
            return QString();
        });
        Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->Parcourir();
        const QString attendu = dossier == u"programme" ? QCoreApplication::applicationDirPath()
                                : dossier == u"entrées" ? QDir(chemin).filePath(QStringLiteral("entrees"))
                                                        : QDir(chemin).filePath(QStringLiteral("grilles"));
        QCOMPARE(ouvert, QDir(attendu).absolutePath());
    }

    void boutonDechiffrer()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "set1.KGL", "x"));
        QVERIFY(QDir().mkpath(QString::fromStdString(dossier / "dossier.KGL")));
        UKRVDechiffre::TForm1 f;
        QVERIFY(!f.Button1->isEnabled());

        Saisir(f.JvFilenameEdit3, dossier / "set1.KGL");
        QVERIFY(f.Button1->isEnabled());
        QTest::keyClick(f.JvFilenameEdit3, Qt::Key_Backspace);
        QVERIFY(!f.Button1->isEnabled());

        // A folder is no file.
        Saisir(f.JvFilenameEdit3, dossier / "dossier.KGL");
        QVERIFY(!f.Button1->isEnabled());

        // Chosen in the dialog.
        BoiteNomFichier::RepondreAuxDialogues(
            [&dossier](QFileDialog&) { return QString::fromStdString(dossier / "set1.KGL"); });
        f.JvFilenameEdit3->Parcourir();
        QVERIFY(f.Button1->isEnabled());

        // The file is looked for at each change of the box only.
        QVERIFY(QFile::remove(QString::fromStdString(dossier / "set1.KGL")));
        QVERIFY(f.Button1->isEnabled());
        f.JvFilenameEdit3->SetFileName(dossier / "set1.KGL ");
        QVERIFY(!f.Button1->isEnabled());
        f.JvFilenameEdit3->clear();
        QVERIFY(!f.Button1->isEnabled());
    }

    // Encryption with an empty grid box leaves DEBUT and FIN-CHIFFRE beside
    // the input; the decryption window, given DEBUT, gives the input back and
    // reaches the same final set. The FIN-DECHIFFRE set then starts the next
    // pair of runs.
    void allerRetour_data()
    {
        QTest::addColumn<bool>("securise");
        QTest::addColumn<int>("taille");
        QTest::newRow("normal") << false << 70000;
        QTest::newRow("mode sécurisé") << true << 5000;
        QTest::newRow("fichier vide") << false << 0;
    }
    void allerRetour()
    {
        QFETCH(bool, securise);
        QFETCH(int, taille);
        Dossier dossier;
        const QByteArray clair = Octets(taille);
        QVERIFY(Ecrire(dossier / "lettre.odt", clair));

        UKRVChiffre::TForm1 chiffrement;
        Saisir(chiffrement.JvFilenameEdit1, dossier / "lettre.odt");
        chiffrement.CheckBox1->setChecked(securise);
        const BoiteVue erreurChiffrement = Cliquer(chiffrement.Button1);
        QVERIFY2(!erreurChiffrement.Vue, qPrintable(erreurChiffrement.Texte));
        QVERIFY(termine.match(chiffrement.StatusBar1->SimpleText()).hasMatch());
        QVERIFY(JeuPresent(dossier, "DEBUT"));
        QVERIFY(JeuPresent(dossier, "FIN-CHIFFRE"));
        QVERIFY(Existe(dossier / "lettre.KRV"));

        UKRVDechiffre::TForm1 dechiffrement;
        Saisir(dechiffrement.JvFilenameEdit1, dossier / "lettre.KRV");
        Saisir(dechiffrement.JvFilenameEdit2, dossier / "retour.odt");
        Saisir(dechiffrement.JvFilenameEdit3, dossier / "DEBUT.KGL");
        dechiffrement.CheckBox1->setChecked(securise);
        const BoiteVue erreurDechiffrement = Cliquer(dechiffrement.Button1);
        QVERIFY2(!erreurDechiffrement.Vue, qPrintable(erreurDechiffrement.Texte));
        QVERIFY(termine.match(dechiffrement.StatusBar1->SimpleText()).hasMatch());
        QCOMPARE(Lire(dossier / "retour.odt"), clair);
        QVERIFY(JeuxEgaux(dossier, "FIN-CHIFFRE", "FIN-DECHIFFRE"));

        // The next pair starts from the final state: encryption loads it
        // from its grid box and replaces FIN-CHIFFRE at the end.
        Saisir(chiffrement.JvFilenameEdit3, dossier / "FIN-CHIFFRE.KGL");
        QVERIFY(!Cliquer(chiffrement.Button1).Vue);
        Saisir(dechiffrement.JvFilenameEdit2, dossier / "retour2.odt");
        Saisir(dechiffrement.JvFilenameEdit3, dossier / "FIN-DECHIFFRE.KGL");
        QVERIFY(!Cliquer(dechiffrement.Button1).Vue);
        QCOMPARE(Lire(dossier / "retour2.odt"), clair);
        QVERIFY(JeuxEgaux(dossier, "FIN-CHIFFRE", "FIN-DECHIFFRE"));
    }

    // Three encryptions in one folder, the window's everyday use: the
    // status bar says which set and which file each run kept, and under
    // which name; the kept set, named in the decryption window's grid box,
    // still decrypts the kept cipher file.
    void sauvegardesAnnoncees()
    {
        Dossier dossier;
        const QByteArray rapport = Octets(3000), photo = Octets(2000);
        QVERIFY(Ecrire(dossier / "rapport.pdf", rapport));
        QVERIFY(Ecrire(dossier / "photo.jpg", photo));
        QVERIFY(Ecrire(dossier / "rapport.odt", photo));
        const QString jeux = QStringLiteral(
            " — L'ancien jeu \"DEBUT\" est gardé sous le nom \"DEBUT.~%1~\"."
            " — L'ancien jeu \"FIN-CHIFFRE\" est gardé sous le nom \"FIN-CHIFFRE.~%1~\".");

        UKRVChiffre::TForm1 chiffrement;
        const char* const entrees[] = {"rapport.pdf", "photo.jpg", "rapport.odt"};
        const QString notes[] = {
            QString(), jeux.arg(1),
            jeux.arg(2) + " — L'ancien fichier \"rapport.KRV\" est gardé sous le nom \"rapport.~1~.KRV\"."};
        for (int i = 0; i < 3; ++i) {
            Saisir(chiffrement.JvFilenameEdit1, dossier / entrees[i]);
            const BoiteVue erreur = Cliquer(chiffrement.Button1);
            QVERIFY2(!erreur.Vue, qPrintable(erreur.Texte));
            const QString texte = chiffrement.StatusBar1->SimpleText();
            QVERIFY2(termine.match(texte.left(texte.indexOf(u' ', 11))).hasMatch(), qPrintable(texte));
            QCOMPARE(texte.mid(texte.indexOf(u"ms") + 2), notes[i]);
        }

        UKRVDechiffre::TForm1 dechiffrement;
        Saisir(dechiffrement.JvFilenameEdit1, dossier / "rapport.~1~.KRV");
        Saisir(dechiffrement.JvFilenameEdit2, dossier / "retour.pdf");
        Saisir(dechiffrement.JvFilenameEdit3, dossier / "DEBUT.~1~.KGL");
        const BoiteVue erreur = Cliquer(dechiffrement.Button1);
        QVERIFY2(!erreur.Vue, qPrintable(erreur.Texte));
        QCOMPARE(Lire(dossier / "retour.pdf"), rapport);
    }

    // A failed run shows its exact message in a modal box titled with the
    // program's name, keeps the status text, leaves the input as it was and
    // writes neither the output nor a final set; the window then runs again
    // once the fault is mended.
    void echec_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("cas");
        QTest::newRow("chiffrement, grille absente") << "chiffrement"
                                                     << "grille absente";
        QTest::newRow("chiffrement, sortie = entrée") << "chiffrement"
                                                      << "sortie = entrée";
        QTest::newRow("dechiffrement, grille absente") << "dechiffrement"
                                                       << "grille absente";
        QTest::newRow("dechiffrement, sortie = entrée") << "dechiffrement"
                                                        << "sortie = entrée";
    }
    void echec()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, cas);
        const bool chiffrement = fenetre == u"chiffrement";
        const bool grilleAbsente = cas == u"grille absente";
        Dossier dossier;

        // The input: a plain file, named .KRV when its proposed output must
        // be itself; for decryption, a real cipher file with its DEBUT set.
        const std::string nomEntree = dossier / (chiffrement ? (grilleAbsente ? "clair" : "meme.KRV") : "entree.KRV");
        if (chiffrement) {
            QVERIFY(Ecrire(nomEntree, Octets(3000)));
        } else {
            QVERIFY(Ecrire(dossier / "clair", Octets(3000)));
            UKRVChiffre::TForm1 fournisseur;
            Saisir(fournisseur.JvFilenameEdit1, dossier / "clair");
            Saisir(fournisseur.JvFilenameEdit2, nomEntree);
            QVERIFY(!Cliquer(fournisseur.Button1).Vue);
        }
        const QByteArray entreeAvant = Lire(nomEntree);
        QVERIFY(!entreeAvant.isEmpty());

        auto f = CreerFenetre(fenetre);
        auto* sortie = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2");
        auto* grille = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3");
        auto* etat = Trouver<BarreEtat>(*f, "StatusBar1");
        auto* bouton = Trouver<QPushButton>(*f, "Button1");
        etat->SetSimpleText(QStringLiteral("Terminé en 7ms")); // left by an earlier run
        Saisir(Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1"), nomEntree);

        std::string message;
        if (grilleAbsente) {
            // The grid box names an existing file whose set is missing.
            QVERIFY(Ecrire(dossier / "set1.TXT", "pas une grille"));
            Saisir(sortie, dossier / "sortie.bin");
            Saisir(grille, dossier / "set1.TXT");
            message = EOuvertureFichier(dossier / "set1.KGL", ENOENT).what();
        } else {
            if (!chiffrement) {
                Saisir(sortie, nomEntree);
                Saisir(grille, dossier / "DEBUT.KGL");
            }
            QCOMPARE(sortie->FileName(), nomEntree);
            message =
                ECreationFichier(nomEntree, "C'est le fichier à lire : il serait détruit avant d'être lu.").what();
        }

        QVERIFY(bouton->isEnabled());
        const BoiteVue boite = Cliquer(bouton);
        QVERIFY(boite.Vue);
        QVERIFY(boite.Modale);
        QCOMPARE(boite.Titre, QCoreApplication::applicationName());
        QCOMPARE(boite.Texte, QString::fromStdString(message));
        QCOMPARE(etat->SimpleText(), QStringLiteral("Terminé en 7ms"));
        QCOMPARE(Lire(nomEntree), entreeAvant);
        QVERIFY(!Existe(dossier / "sortie.bin"));
        const std::string finale = chiffrement ? "FIN-CHIFFRE" : "FIN-DECHIFFRE";
        QVERIFY(JeuAbsent(dossier, finale));

        if (grilleAbsente)
            Saisir(grille, chiffrement ? std::string() : dossier / "DEBUT.KGL");
        else
            Saisir(sortie, dossier / "mende.bin");
        const BoiteVue apres = Cliquer(bouton);
        QVERIFY2(!apres.Vue, qPrintable(apres.Texte));
        QVERIFY(termine.match(etat->SimpleText()).hasMatch());
        QVERIFY(JeuPresent(dossier, finale));
    }

    // The keyboard alone: type the input's name, Tab to the button, press it.
    void auClavier()
    {
        Dossier dossier;
        const QByteArray clair = Octets(1000);
        QVERIFY(Ecrire(dossier / "note.txt", clair));

        UKRVChiffre::TForm1 chiffrement;
        QVERIFY(Activer(chiffrement));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(dossier / "note.txt"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chiffrement.Button1);
        QVERIFY(!Appuyer(Qt::Key_Return).Vue);
        QVERIFY(termine.match(chiffrement.StatusBar1->SimpleText()).hasMatch());
        chiffrement.close();

        // Decryption: the button can be reached once the grid box names a
        // file, so the grid comes first and Shift+Tab goes back to it.
        UKRVDechiffre::TForm1 dechiffrement;
        QVERIFY(Activer(dechiffrement));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(dossier / "note.KRV"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dechiffrement.JvFilenameEdit3);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(dossier / "DEBUT.KGL"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dechiffrement.Button1);
        QVERIFY(!Appuyer(Qt::Key_Space).Vue);
        QVERIFY(termine.match(dechiffrement.StatusBar1->SimpleText()).hasMatch());
        QCOMPARE(Lire(dossier / "note.TXT"), clair);
    }
};

QTEST_MAIN(ExecutionFenetresTest)
#include "ExecutionFenetresTest.moc"
