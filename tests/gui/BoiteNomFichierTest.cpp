// The file-name box: its dialog set up from the box's properties, its change
// signal for every kind of change, its browse button off the keyboard path.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/BoiteNomFichier.hpp"
#include "platform/widgets/FiltreDialogue.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

// What a box showed in its dialog, answered without showing it.
struct DialogueVu {
    // Counts the dialogs answered, so a test can tell that Parcourir opened one and how many
    // times.
    int Ouvertures = 0;
    QStringList Filtres;
    // The texts the dialog's file-type list shows; this stays empty if the dialog has no child
    // named fileTypeCombo.
    QStringList FiltresAffiches;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode Acceptation = QFileDialog::AcceptSave;
    QString Extension;
    QString Dossier;
    QStringList Selection;
};

// Installs a hook through which every later dialog of any box is read into `vu` and answered with
// `reponse` instead of being shown. The hook holds a reference to `vu`, so it must not outlive it;
// cleanup clears it after each test.
void Repondre(DialogueVu& vu, const QString& reponse)
{
    BoiteNomFichier::RepondreAuxDialogues([&vu, reponse](QFileDialog& dialogue) {
        ++vu.Ouvertures;
        vu.Filtres = dialogue.nameFilters();
        if (auto* types = dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                vu.FiltresAffiches << types->itemText(i);
        vu.Mode = dialogue.fileMode();
        vu.Acceptation = dialogue.acceptMode();
        vu.Extension = dialogue.defaultSuffix();
        vu.Dossier = dialogue.directory().absolutePath();
        vu.Selection = dialogue.selectedFiles();
        // The returned name is what the box takes. An empty answer acts as a cancel and leaves the
        // box's name alone, as annulerLaisseLeNom shows.
        return reponse;
    });
}

// Finds the tool button that displays BoutonParcourir() among that object's associated objects; it
// returns null when no tool button is found.
QToolButton* BoutonDe(BoiteNomFichier& boite)
{
    for (QObject* objet : boite.BoutonParcourir()->associatedObjects())
        if (auto* bouton = qobject_cast<QToolButton*>(objet))
            return bouton;
    return nullptr;
}

} // namespace

class BoiteNomFichierTest : public QObject {
    Q_OBJECT

public:
    // Runs before the application object exists, so every dialog's settings land in the tests' own
    // home, as historiqueHorsDuDossierPersonnel checks.
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    // Clears the answering hook so no lambda holding a finished test's DialogueVu survives into
    // the next test.
    void cleanup() { BoiteNomFichier::RepondreAuxDialogues({}); }

    void filtres_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QStringList>("attendu");
        // The "*.*" pattern becomes Qt's "*". The caption is kept as written, with the pattern
        // appended in parentheses.
        QTest::newRow("tous") << "Tous les fichiers (*.*)|*.*" << QStringList {"Tous les fichiers (*.*) (*)"};
        QTest::newRow("deux") << "Fichier KRV (*.KRV)|*.KRV|Tous les fichiers (*.*)|*.*"
                              << QStringList {"Fichier KRV (*.KRV) (*.KRV)", "Tous les fichiers (*.*) (*)"};
        // Semicolon-separated patterns are split, their spaces trimmed and their case kept, then
        // joined by single spaces.
        QTest::newRow("plusieurs motifs") << "Images|*.png;*.JPG; *.gif" << QStringList {"Images (*.png *.JPG *.gif)"};
        QTest::newRow("vide") << "" << QStringList {};
        // A trailing caption with no pattern after it is dropped, so three pieces give one filter.
        QTest::newRow("texte sans motif") << "Grilles|*.KGL|Reste" << QStringList {"Grilles (*.KGL)"};
    }
    void filtres()
    {
        QFETCH(QString, filtre);
        QFETCH(QStringList, attendu);
        QCOMPARE(FiltresQt(filtre), attendu);
    }

    void changeAChaqueModification()
    {
        BoiteNomFichier boite;
        QSignalSpy changes(&boite, &BoiteNomFichier::Change);

        // Each of the three keys changes the text once, so Change fires 3 times.
        QTest::keyClicks(&boite, "a/b");
        QCOMPARE(changes.count(), 3);

        boite.SetFileName("/tmp/x.KRV");
        QCOMPARE(changes.count(), 4);

        DialogueVu vu;
        Repondre(vu, QStringLiteral("/tmp/choisi.KGL"));
        boite.Parcourir();
        // A name chosen in the dialog counts as one more change, bringing the total to 5.
        QCOMPARE(changes.count(), 5);
        QCOMPARE(boite.FileName(), std::string("/tmp/choisi.KGL"));
    }

    void dialogueSelonLesProprietes_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<unsigned>("options");
        QTest::addColumn<QStringList>("affiches");
        QTest::addColumn<int>("mode");
        // ofHideReadOnly alone lets the user name a new file. Adding ofFileMustExist in the next
        // row switches the dialog to ExistingFile.
        QTest::newRow("nom nouveau accepte")
            << "Fichier KRV (*.KRV)|*.KRV|Tous les fichiers (*.*)|*.*"
            << "KRV" << unsigned(ofHideReadOnly) << QStringList {"Fichier KRV (*.KRV)", "Tous les fichiers (*.*)"}
            << int(QFileDialog::AnyFile);
        QTest::newRow("fichier existant seulement")
            << "Fichiers grille KRV (*.KGL)|*.KGL"
            << "" << unsigned(ofHideReadOnly | ofFileMustExist) << QStringList {"Fichiers grille KRV (*.KGL)"}
            << int(QFileDialog::ExistingFile);
    }
    void dialogueSelonLesProprietes()
    {
        QFETCH(QString, filtre);
        QFETCH(QString, extension);
        QFETCH(unsigned, options);
        QFETCH(QStringList, affiches);
        QFETCH(int, mode);
        Dossier dossier;
        BoiteNomFichier boite;
        boite.SetFilter(filtre);
        boite.SetDefaultExt(extension);
        boite.SetDialogOptions(options);
        // Joining an empty name gives the folder path itself.
        boite.SetInitialDir(QString::fromStdString(dossier / ""));

        DialogueVu vu;
        Repondre(vu, {});
        boite.Parcourir();

        QCOMPARE(vu.Ouvertures, 1);
        // Both rows open the dialog to open a file, not to save one, whatever the options.
        QCOMPARE(vu.Acceptation, QFileDialog::AcceptOpen);
        QCOMPARE(int(vu.Mode), mode);
        QCOMPARE(vu.Extension, extension);
        QCOMPARE(vu.Filtres, FiltresQt(filtre));
        // The user reads the texts exactly as written, without Qt's patterns.
        QCOMPARE(vu.FiltresAffiches, affiches);
        // Paths are compared in absolute form because the dialog reports its directory that way.
        QCOMPARE(vu.Dossier, QDir(QString::fromStdString(dossier / "")).absolutePath());
    }

    void dialogueOuvreSurLeNomPresent()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "present.KRV", "x"));
        BoiteNomFichier boite;
        // The initial folder is set to the root so that a dialog opening elsewhere can only have
        // taken the present name's folder.
        boite.SetInitialDir(QDir::rootPath());
        boite.SetFileName(dossier / "present.KRV");

        DialogueVu vu;
        Repondre(vu, {});
        boite.Parcourir();

        // The present name wins over InitialDir: the dialog opens in that file's folder with the
        // file already selected.
        QCOMPARE(vu.Dossier, QDir(QString::fromStdString(dossier / "")).absolutePath());
        QCOMPARE(vu.Selection, QStringList {QString::fromStdString(dossier / "present.KRV")});
    }

    void annulerLaisseLeNom()
    {
        BoiteNomFichier boite;
        boite.SetFileName("garde.txt");
        QSignalSpy changes(&boite, &BoiteNomFichier::Change);
        DialogueVu vu;
        Repondre(vu, {});
        boite.Parcourir();
        QCOMPARE(vu.Ouvertures, 1);
        QCOMPARE(boite.FileName(), std::string("garde.txt"));
        // Cancelling emits no Change at all, not even one with an unchanged name.
        QCOMPARE(changes.count(), 0);
    }

    void boutonParcourirHorsDuClavier()
    {
        QWidget fenetre;
        auto* premiere = new BoiteNomFichier(&fenetre);
        auto* seconde = new BoiteNomFichier(&fenetre);
        auto* disposition = new QVBoxLayout(&fenetre);
        disposition->addWidget(premiere);
        disposition->addWidget(seconde);
        QVERIFY(Activer(fenetre));
        premiere->setFocus();

        QToolButton* bouton = BoutonDe(*premiere);
        QVERIFY(bouton);
        // With NoFocus the button is never a Tab stop, so it can be reached only by mouse or by
        // Alt+Down.
        QCOMPARE(bouton->focusPolicy(), Qt::NoFocus);

        // Tab goes straight to the next box.
        QTest::keyClick(premiere, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), seconde);

        // A click on the button opens the dialog; the focus goes to its box,
        // never to the button.
        DialogueVu vu;
        Repondre(vu, QStringLiteral("/tmp/clic.txt"));
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(vu.Ouvertures, 1);
        QCOMPARE(premiere->FileName(), std::string("/tmp/clic.txt"));
        // After a click the focus lands on the box the button belongs to, which was not the
        // focused box before the click.
        QCOMPARE(QApplication::focusWidget(), premiere);

        // From the keyboard: Alt+Down.
        seconde->setFocus();
        QTest::keyClick(seconde, Qt::Key_Down, Qt::AltModifier);
        // The hook from the click is still installed, so this second opening is answered with the
        // same name and counted as the second.
        QCOMPARE(vu.Ouvertures, 2);
        QCOMPARE(seconde->FileName(), std::string("/tmp/clic.txt"));
    }

    // A dropped file replaces the whole name; a folder, several files or a
    // vanished file are refused and change nothing.
    void depot_data()
    {
        QTest::addColumn<QStringList>("deposes");
        QTest::addColumn<bool>("pris");
        QTest::newRow("un fichier") << QStringList {"donnees.bin"} << true;
        QTest::newRow("un dossier") << QStringList {"sous-dossier"} << false;
        QTest::newRow("deux fichiers") << QStringList {"donnees.bin", "autre.bin"} << false;
        // absent.bin is never written, so this row drops a path to a file that does not exist.
        QTest::newRow("fichier disparu") << QStringList {"absent.bin"} << false;
    }
    void depot()
    {
        QFETCH(QStringList, deposes);
        QFETCH(bool, pris);
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "donnees.bin", "x"));
        QVERIFY(Ecrire(dossier / "autre.bin", "y"));
        QVERIFY(QDir().mkpath(QString::fromStdString(dossier / "sous-dossier")));
        QStringList chemins;
        for (const QString& nom : deposes)
            chemins << QString::fromStdString(dossier / nom.toUtf8().constData());

        BoiteNomFichier boite;
        boite.SetFileName("avant.txt");
        QVERIFY(Activer(boite));
        QSignalSpy changes(&boite, &BoiteNomFichier::Change);
        // Deposer reports whether the box accepted the drop; a refused drop must leave both the
        // text and the Change count untouched.
        QCOMPARE(Deposer(boite, boite.rect().center(), chemins), pris);
        QCOMPARE(boite.text(), pris ? chemins.front() : QStringLiteral("avant.txt"));
        QCOMPARE(changes.count(), pris ? 1 : 0);
    }

    // A file dialog writes its history into QtProject.conf when it goes:
    // here into the tests' own folder, never into the real home.
    void historiqueHorsDuDossierPersonnel()
    {
        const QString maison = QDir::homePath();
        QVERIFY(maison != DossierPersonnelReel());
        const QString reglages = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
        // QSettings' user-scope file lies under the isolated home's .config, the file a dialog's
        // history goes to.
        QCOMPARE(reglages, maison + QStringLiteral("/.config/QtProject.conf"));
        {
            BoiteNomFichier boite;
            DialogueVu vu;
            Repondre(vu, {});
            boite.Parcourir();
            QCOMPARE(vu.Ouvertures, 1);
        }
        // The file is checked only after the block has closed, when the box and its dialog are
        // gone.
        QVERIFY(QFileInfo::exists(reglages));
    }

    void nomNonAscii()
    {
        BoiteNomFichier boite;
        const std::string nom = "/tmp/données/résumé.txt";
        boite.SetFileName(nom);
        QCOMPARE(boite.text(), QStringLiteral("/tmp/données/résumé.txt"));
        // A UTF-8 std::string goes into the box as the same accented text and comes back out byte
        // for byte equal.
        QCOMPARE(boite.FileName(), nom);
    }
};

QTEST_MAIN(BoiteNomFichierTest)
#include "BoiteNomFichierTest.moc"
