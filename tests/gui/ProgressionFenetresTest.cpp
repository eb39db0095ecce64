// Long runs off the window's thread: the progress shown in the status bar,
// the controls locked meanwhile, cancelling from the button or by closing the
// window; and files dropped on the window.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"
#include "run/TexteProgression.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

// Long enough for several progress steps (one each 100 ms) even where the
// engines are several times faster than on our 2-core machine (~20 MB/s).
constexpr int tailleLongue = 16 * 1024 * 1024;

const QRegularExpression termine(QStringLiteral("^Terminé en \\d+ms$"));

QStringList Contenu(const Dossier& dossier)
{
    return QDir(QString::fromStdString(dossier / "")).entryList(QDir::Files, QDir::Name);
}

QString TexteProgressionDe(QWidget& fenetre)
{
    return Trouver<QLabel>(fenetre, "TexteProgression")->text();
}

} // namespace

class ProgressionFenetresTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { IsolerDossierPersonnel(); }

private:
    Dossier dossier_;

    // A cipher file of tailleLongue plain bytes, with the DEBUT set it
    // started from, in dossier_; made once for the decryption cases.
    bool PreparerChiffre()
    {
        if (Existe(dossier_ / "long.KRV"))
            return true;
        UKRVChiffre::TForm1 f;
        if (!Ecrire(dossier_ / "long.bin", Octets(tailleLongue)))
            return false;
        f.JvFilenameEdit1->SetFileName(dossier_ / "long.bin");
        return !Cliquer(f.Button1).Vue && Existe(dossier_ / "long.KRV");
    }

    // A window ready to run on the long file: encryption of long.bin, or
    // decryption of long.KRV into long.out with DEBUT.
    std::unique_ptr<FenetreKRV> FenetrePrete(const QString& fenetre, const Dossier& dossier)
    {
        auto f = CreerFenetre(fenetre);
        f->DefinirDelaiProgression(std::chrono::milliseconds(0));
        if (fenetre == u"chiffrement") {
            Ecrire(dossier / "long.bin", Octets(tailleLongue));
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->SetFileName(dossier / "long.bin");
        } else {
            for (const char* nom : {"long.KRV", "DEBUT.KGL", "DEBUT.KEC", "DEBUT.KPR"})
                QFile::copy(QString::fromStdString(dossier_ / nom), QString::fromStdString(dossier / nom));
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->SetFileName(dossier / "long.KRV");
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2")->SetFileName(dossier / "long.out");
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->SetFileName(dossier / "DEBUT.KGL");
        }
        return f;
    }

private slots:
    // A press on "Annuler" within the double-click interval after the start
    // is ignored; the cases below that cancel wait 100 ms at least before
    // they press, longer than this interval.
    void initTestCase() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(50); }

    // While a long run goes on the window keeps living: the progress bar and
    // its text show and move on, the boxes and the check box are locked, the
    // button reads "Annuler". Afterwards all is as before, with the time.
    void progression_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("bouton");
        QTest::newRow("chiffrement") << "chiffrement"
                                     << "Chiffrer";
        QTest::newRow("dechiffrement") << "dechiffrement"
                                       << "Déchiffrer";
    }
    void progression()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, bouton);
        QVERIFY(PreparerChiffre());
        Dossier dossier;
        auto f = FenetrePrete(fenetre, dossier);
        auto* etat = Trouver<BarreEtat>(*f, "StatusBar1");
        auto* button1 = Trouver<QPushButton>(*f, "Button1");
        QVERIFY(Activer(*f));

        QTest::mouseClick(button1, Qt::LeftButton);
        QVERIFY(f->ExecutionEnCours());
        QTRY_VERIFY(etat->ProgressionVisible());
        const QString operation = fenetre == u"chiffrement" ? QStringLiteral("Chiffrement")
                                                            : QStringLiteral("Déchiffrement");
        const QRegularExpression forme("^" + operation + " : \\d+ % — \\d+,\\d Mo/s — reste \\d+ s$");
        QTRY_VERIFY2(forme.match(TexteProgressionDe(*f)).hasMatch(), qPrintable(TexteProgressionDe(*f)));
        const QString premier = TexteProgressionDe(*f);
        QTRY_VERIFY(TexteProgressionDe(*f) != premier);
        for (const char* nom : {"JvFilenameEdit1", "JvFilenameEdit2", "JvFilenameEdit3", "CheckBox1"})
            QVERIFY2(!Trouver<QWidget>(*f, nom)->isEnabled(), nom);
        QCOMPARE(button1->text(), QStringLiteral("Annuler"));
        QVERIFY(button1->isEnabled());

        QVERIFY(AttendreFinExecution(f.get()));
        QVERIFY(!etat->ProgressionVisible());
        QVERIFY(termine.match(etat->SimpleText()).hasMatch());
        for (const char* nom : {"JvFilenameEdit1", "JvFilenameEdit2", "JvFilenameEdit3", "CheckBox1", "Button1"})
            QVERIFY2(Trouver<QWidget>(*f, nom)->isEnabled(), nom);
        QCOMPARE(button1->text(), bouton);
    }

    // A run that waits for a folder another run holds locked says so in
    // the status bar, then goes on once the folder is free (within the
    // three seconds a run waits).
    void attenteVerrou()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "court.txt", Octets(1000)));
        auto f = CreerFenetre(QStringLiteral("chiffrement"));
        f->DefinirDelaiProgression(std::chrono::milliseconds(0));
        Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->SetFileName(dossier / "court.txt");
        const std::string chemin = dossier / "court.txt";
        const std::string leDossier = chemin.substr(0, chemin.rfind('/') + 1);
        const int verrou = ::open(leDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(verrou >= 0);
        QVERIFY(::flock(verrou, LOCK_EX) == 0);
        QTest::mouseClick(Trouver<QPushButton>(*f, "Button1"), Qt::LeftButton);
        QString texte;
        for (int i = 0; i < 100 && !texte.startsWith(u"Attente"); ++i) {
            QTest::qWait(20);
            texte = TexteProgressionDe(*f);
        }
        ::close(verrou); // before the run gives up
        QVERIFY(AttendreFinExecution(f.get()));
        QCOMPARE(texte, QString::fromStdString("Attente du dossier \"" + leDossier
                                               + "\", verrouillé par une autre exécution…"));
        QVERIFY(termine.match(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText()).hasMatch());
    }

    // A short run shows no progress at all.
    void courteSansProgression()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "court.txt", "quelques octets"));
        UKRVChiffre::TForm1 f;
        f.JvFilenameEdit1->SetFileName(dossier / "court.txt");
        bool vue = false;
        QTimer guetteur;
        connect(&guetteur, &QTimer::timeout, [&] { vue = vue || f.StatusBar1->ProgressionVisible(); });
        guetteur.start(1);
        QVERIFY(!Cliquer(f.Button1).Vue);
        QVERIFY(!vue);
        QVERIFY(termine.match(f.StatusBar1->SimpleText()).hasMatch());
    }

    // "Annuler" stops the run: no box, the status says so, nothing of the
    // output and no final set is left; a DEBUT set written first stays.
    void annulation_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QStringList>("restent");
        QTest::newRow("chiffrement") << "chiffrement" << QStringList {"long.bin"}; // a cancelled run leaves no set
        QTest::newRow("dechiffrement") << "dechiffrement"
                                       << QStringList {"DEBUT.KEC", "DEBUT.KGL", "DEBUT.KPR", "long.KRV"};
    }
    void annulation()
    {
        QFETCH(QString, fenetre);
        QFETCH(QStringList, restent);
        QVERIFY(PreparerChiffre());
        Dossier dossier;
        auto f = FenetrePrete(fenetre, dossier);
        auto* etat = Trouver<BarreEtat>(*f, "StatusBar1");
        etat->SetSimpleText(QStringLiteral("Terminé en 7ms"));
        auto* button1 = Trouver<QPushButton>(*f, "Button1");

        const BoiteVue boite = FermerBoiteModale([&] {
            QTest::mouseClick(button1, Qt::LeftButton);
            QTRY_VERIFY(etat->ProgressionVisible());
            QTest::mouseClick(button1, Qt::LeftButton);
            AttendreFinExecution(f.get());
        });
        QVERIFY(!boite.Vue);
        QCOMPARE(etat->SimpleText(), QStringLiteral("Opération annulée"));
        QCOMPARE(Contenu(dossier), restent);
        QVERIFY(button1->isEnabled());
    }

    // A double-click on the button starts a run and does not cancel it:
    // the second press comes within the double-click interval.
    void doubleClic_data() { progression_data(); }
    void doubleClic()
    {
        QFETCH(QString, fenetre);
        QVERIFY(PreparerChiffre());
        Dossier dossier;
        auto f = FenetrePrete(fenetre, dossier);
        auto* button1 = Trouver<QPushButton>(*f, "Button1");
        QVERIFY(Activer(*f));
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(10000);
        // What Qt delivers to a widget for a double-click: a click, then a
        // double-click event that presses again, then the release.
        QTest::mouseClick(button1, Qt::LeftButton);
        QVERIFY(f->ExecutionEnCours());
        QTest::mouseDClick(button1, Qt::LeftButton);
        QTest::mouseRelease(button1, Qt::LeftButton);
        QVERIFY(f->ExecutionEnCours());
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
        QVERIFY(AttendreFinExecution(f.get()));
        QVERIFY2(termine.match(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText()).hasMatch(),
                 qPrintable(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText()));
        QVERIFY(Existe(dossier / (fenetre == u"chiffrement" ? "long.KRV" : "long.out")));
    }

    // The last run's time goes as soon as the next run starts.
    void etatEffaceAuDepart()
    {
        Dossier dossier;
        auto f = FenetrePrete(QStringLiteral("chiffrement"), dossier);
        auto* etat = Trouver<BarreEtat>(*f, "StatusBar1");
        etat->SetSimpleText(QStringLiteral("Terminé en 7ms"));
        QTest::mouseClick(Trouver<QPushButton>(*f, "Button1"), Qt::LeftButton);
        QVERIFY(f->ExecutionEnCours());
        QCOMPARE(etat->SimpleText(), QString());
        QVERIFY(AttendreFinExecution(f.get()));
        QVERIFY(termine.match(etat->SimpleText()).hasMatch());
    }

    // Closing the window during a run cancels it before the window goes.
    void fermetureAnnule()
    {
        Dossier dossier;
        auto f = FenetrePrete(QStringLiteral("chiffrement"), dossier);
        QVERIFY(Activer(*f));
        QTest::mouseClick(Trouver<QPushButton>(*f, "Button1"), Qt::LeftButton);
        QTRY_VERIFY(Trouver<BarreEtat>(*f, "StatusBar1")->ProgressionVisible());
        QVERIFY(f->close());
        QVERIFY(!f->isVisible());
        // The run's thread is over: what it left is final.
        QCOMPARE(Contenu(dossier), (QStringList {"long.bin"}));
        QVERIFY(AttendreFinExecution(f.get()));
        QCOMPARE(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText(), QStringLiteral("Opération annulée"));
    }

    // A file dropped on a box sets that box; dropped anywhere else on the
    // window it sets the input box, and so the proposed output. A folder,
    // or anything during a run, is refused.
    void depot_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("boite");
        QTest::addColumn<QString>("proposee");
        QTest::newRow("chiffrement, boîte d'entrée") << "chiffrement"
                                                     << "JvFilenameEdit1"
                                                     << "JvFilenameEdit1"
                                                     << "depose.KRV";
        QTest::newRow("chiffrement, boîte de sortie") << "chiffrement"
                                                      << "JvFilenameEdit2"
                                                      << "JvFilenameEdit2"
                                                      << "";
        QTest::newRow("chiffrement, boîte grille") << "chiffrement"
                                                   << "JvFilenameEdit3"
                                                   << "JvFilenameEdit3"
                                                   << "";
        QTest::newRow("chiffrement, étiquette") << "chiffrement"
                                                << "Label2"
                                                << "JvFilenameEdit1"
                                                << "depose.KRV";
        QTest::newRow("chiffrement, case à cocher") << "chiffrement"
                                                    << "CheckBox1"
                                                    << "JvFilenameEdit1"
                                                    << "depose.KRV";
        QTest::newRow("chiffrement, barre d'état") << "chiffrement"
                                                   << "StatusBar1"
                                                   << "JvFilenameEdit1"
                                                   << "depose.KRV";
        QTest::newRow("dechiffrement, boîte grille") << "dechiffrement"
                                                     << "JvFilenameEdit3"
                                                     << "JvFilenameEdit3"
                                                     << "";
        QTest::newRow("dechiffrement, bouton") << "dechiffrement"
                                               << "Button1"
                                               << "JvFilenameEdit1"
                                               << "depose.TXT";
    }
    void depot()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, cible);
        QFETCH(QString, boite);
        QFETCH(QString, proposee);
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "depose.dat", "x"));
        QVERIFY(QDir().mkpath(QString::fromStdString(dossier / "dossier")));
        const QString fichier = QString::fromStdString(dossier / "depose.dat");
        auto f = CreerFenetre(fenetre);
        QVERIFY(Activer(*f));
        const QPoint position = Centre(*Trouver<QWidget>(*f, cible.toLatin1().constData()));

        QVERIFY(!Deposer(*f, position, {QString::fromStdString(dossier / "dossier")}));
        for (const char* nom : {"JvFilenameEdit1", "JvFilenameEdit2", "JvFilenameEdit3"})
            QCOMPARE(Trouver<BoiteNomFichier>(*f, nom)->text(), QString());

        QVERIFY(Deposer(*f, position, {fichier}));
        QCOMPARE(Trouver<BoiteNomFichier>(*f, boite.toLatin1().constData())->text(), fichier);
        if (!proposee.isEmpty())
            QCOMPARE(Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2")->text(),
                     QString::fromStdString(dossier / proposee.toUtf8().constData()));
        if (boite == u"JvFilenameEdit3" && fenetre == u"dechiffrement")
            QVERIFY(Trouver<QPushButton>(*f, "Button1")->isEnabled());
    }

    void depotRefusePendantExecution()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "autre.dat", "x"));
        auto f = FenetrePrete(QStringLiteral("chiffrement"), dossier);
        auto* entree = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1");
        const QString avant = entree->text();
        QVERIFY(Activer(*f));
        QTest::mouseClick(Trouver<QPushButton>(*f, "Button1"), Qt::LeftButton);
        for (const char* cible : {"JvFilenameEdit1", "Label1"})
            QVERIFY(
                !Deposer(*f, Centre(*Trouver<QWidget>(*f, cible)), {QString::fromStdString(dossier / "autre.dat")}));
        QCOMPARE(entree->text(), avant);
        QVERIFY(!Cliquer(Trouver<QPushButton>(*f, "Button1")).Vue); // cancels
    }
};

QTEST_MAIN(ProgressionFenetresTest)
#include "ProgressionFenetresTest.moc"
