// What a screen reader finds in both windows, read through Qt's accessibility
// interfaces as a screen reader's bridge reads them: every control the user
// can reach is named after what it is, the boxes and the browse buttons
// included; descriptions say what the captions leave out; the status text
// and the progress are exposed, and a new status text is told. Each window is
// told as a window, and what a run does is announced with the focus left
// where it is.
#include <QAccessible>
#include <QElapsedTimer>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <algorithm>
#include <vector>

#include "platform/widgets/Accessibilite.hpp"
#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

const char* const modeSecurise = "Mode sécurisé (vérification de la validité de la grille pour chaque octet codé)";
const char* const alt = "Alt+Bas pour parcourir";

// An accessibility event as a bridge receives it, and when.
struct EvenementVu {
    QObject* Objet;
    QAccessible::Event Type;
    QString Nom;
    qint64 Millisecondes;
};

QElapsedTimer& Horloge()
{
    static QElapsedTimer horloge;
    return horloge;
}

std::vector<EvenementVu>& Evenements()
{
    static std::vector<EvenementVu> evenements;
    return evenements;
}

void Recevoir(QAccessibleEvent* evenement)
{
    QAccessibleInterface* interface = evenement->accessibleInterface();
    QString nom = interface ? interface->text(QAccessible::Name) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (evenement->type() == QAccessible::Announcement)
        nom = static_cast<QAccessibleAnnouncementEvent*>(evenement)->message();
#endif
    Evenements().push_back({evenement->object(), evenement->type(), nom, Horloge().elapsed()});
}

// What the window announced, in order: the notification shown each time,
// with its text then (Qt's announcement event from Qt 6.8 on).
std::vector<EvenementVu> Annonces(const QWidget& fenetre)
{
    std::vector<EvenementVu> annonces;
    for (const EvenementVu& vu : Evenements()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (vu.Objet == &fenetre && vu.Type == QAccessible::Announcement)
            annonces.push_back(vu);
#else
        if (vu.Objet == fenetre.findChild<Annonceur*>() && vu.Type == QAccessible::ObjectShow)
            annonces.push_back(vu);
#endif
    }
    return annonces;
}

QStringList Textes(const std::vector<EvenementVu>& evenements)
{
    QStringList textes;
    for (const EvenementVu& vu : evenements)
        textes << vu.Nom;
    return textes;
}

// The status bar's names, in the order its name-change events told them.
QStringList NomsAnnonces(const QObject* barre)
{
    QStringList noms;
    for (const EvenementVu& vu : Evenements())
        if (vu.Objet == barre && vu.Type == QAccessible::NameChanged)
            noms << vu.Nom;
    return noms;
}

QAccessibleInterface* Interface(QObject* objet)
{
    return QAccessible::queryAccessibleInterface(objet);
}

// Every interface under `racine`, depth first.
void Parcourir(QAccessibleInterface* racine, QList<QAccessibleInterface*>& toutes)
{
    toutes << racine;
    for (int i = 0; i < racine->childCount(); ++i)
        if (QAccessibleInterface* enfant = racine->child(i))
            Parcourir(enfant, toutes);
}

} // namespace

class AccessibiliteFenetresTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    void initTestCase()
    {
        // As a screen reader's bridge does when it starts listening.
        QPlatformAccessibility* accessibilite = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(accessibilite);
        accessibilite->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(Recevoir);
        Horloge().start();
        // The cancel below presses "Annuler" soon after the start.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(50);
    }
    void init() { Evenements().clear(); }

    void noms_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("description");
        const auto ligne = [](const char* fenetre, const char* controle, QAccessible::Role role, const QString& nom,
                              const QString& description = {}) {
            QTest::addRow("%s %s", fenetre, controle) << fenetre << controle << int(role) << nom << description;
        };
        const auto boite = [&](const char* fenetre, const char* controle, const QString& nom,
                               const QString& description = {}) {
            ligne(fenetre, controle, QAccessible::EditableText, nom, description);
        };
        // Each box's description ends with the key that opens its dialog.
        boite("chiffrement", "JvFilenameEdit1", "Fichier à chiffrer", alt);
        boite("chiffrement", "JvFilenameEdit2", "Fichier chiffré",
              QStringLiteral("Nom proposé d'après le fichier à chiffrer. ") + alt);
        boite("chiffrement", "JvFilenameEdit3", "Grille",
              QStringLiteral("(Si vide alors on part d'une nouvelle grille aléatoire). ") + alt);
        ligne("chiffrement", "Button1", QAccessible::Button, "Chiffrer");
        boite("dechiffrement", "JvFilenameEdit1", "Fichier à déchiffrer", alt);
        boite("dechiffrement", "JvFilenameEdit2", "Fichier déchiffré",
              QStringLiteral("Nom proposé d'après le fichier à déchiffrer. ") + alt);
        boite("dechiffrement", "JvFilenameEdit3", "Grille (obligatoire)",
              QStringLiteral("Fichier .KGL du jeu de grilles dont le chiffrement est parti ; "
                             "« Déchiffrer » attend qu'il nomme un fichier existant. ")
                  + alt);
        ligne("dechiffrement", "Button1", QAccessible::Button, "Déchiffrer");
        for (const char* fenetre : {"chiffrement", "dechiffrement"}) {
            ligne(fenetre, "CheckBox1", QAccessible::CheckBox, modeSecurise);
            ligne(fenetre, "StatusBar1", QAccessible::StatusBar, "");
            ligne(fenetre, "Progression", QAccessible::ProgressBar, "Progression");
        }
    }
    void noms()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, controle);
        QFETCH(int, role);
        QFETCH(QString, nom);
        QFETCH(QString, description);
        auto f = CreerFenetre(fenetre);
        f->show();
        QAccessibleInterface* interface = Interface(Trouver<QWidget>(*f, controle.toLatin1().constData()));
        QVERIFY(interface);
        QCOMPARE(int(interface->role()), role);
        QCOMPARE(interface->text(QAccessible::Name), nom);
        QCOMPARE(interface->text(QAccessible::Description), description);
    }

    // Each box is labelled by its caption, and its browse button says which
    // box it browses for.
    void boitesEtiquetees_data() { DonneesDesDeuxFenetres(); }
    void boitesEtiquetees()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        f->show();
        for (const auto& [boite, etiquette] :
             {std::pair {"JvFilenameEdit1", "Label1"}, std::pair {"JvFilenameEdit2", "Label2"},
              std::pair {"JvFilenameEdit3", "Label3"}}) {
            auto* controle = Trouver<BoiteNomFichier>(*f, boite);
            auto* legende = Trouver<QLabel>(*f, etiquette);
            QAccessibleInterface* interface = Interface(controle);
            const auto relations = interface->relations(QAccessible::Label);
            QCOMPARE(relations.size(), 1);
            QCOMPARE(relations.front().first->object(), legende);

            QAccessibleInterface* bouton = nullptr;
            for (int i = 0; i < interface->childCount(); ++i)
                if (interface->child(i)->role() == QAccessible::Button)
                    bouton = interface->child(i);
            QVERIFY2(bouton, boite);
            QCOMPARE(bouton->text(QAccessible::Name), "Parcourir : " + legende->text());
            QCOMPARE(bouton->text(QAccessible::Description), QStringLiteral("Parcourir… (Alt+Bas)"));
        }
    }

    // Nothing the user can press, tick or type into is left without a name.
    void aucunControleSansNom_data() { DonneesDesDeuxFenetres(); }
    void aucunControleSansNom()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        f->show();
        QList<QAccessibleInterface*> toutes;
        Parcourir(Interface(f.get()), toutes);
        int controles = 0;
        for (QAccessibleInterface* interface : toutes) {
            const QAccessible::Role role = interface->role();
            if (role != QAccessible::EditableText && role != QAccessible::Button && role != QAccessible::CheckBox
                && role != QAccessible::Grip)
                continue;
            ++controles;
            QVERIFY2(!interface->text(QAccessible::Name).isEmpty(), qPrintable(interface->object()->objectName()));
        }
        QCOMPARE(controles, 9); // three boxes, their three buttons, Button1, CheckBox1, the size grip
    }

    // The status bar is named after the text it shows and tells each change,
    // the progress text during a run included; the progress bar gives its
    // value.
    void etatAnnonce()
    {
        UKRVChiffre::TForm1 f;
        f.show();
        QAccessibleInterface* barre = Interface(f.StatusBar1);
        Evenements().clear();

        f.StatusBar1->SetSimpleText(QStringLiteral("Terminé en 412ms"));
        QCOMPARE(barre->text(QAccessible::Name), QStringLiteral("Terminé en 412ms"));
        QCOMPARE(NomsAnnonces(f.StatusBar1), QStringList {"Terminé en 412ms"});
        f.StatusBar1->SetSimpleText(QStringLiteral("Terminé en 412ms")); // unchanged: nothing to tell
        QCOMPARE(NomsAnnonces(f.StatusBar1).size(), 1);

        const QString progression = QStringLiteral("Chiffrement : 40 % — 12,5 Mo/s — reste 3 s");
        f.StatusBar1->AfficherProgression(40, progression);
        QCOMPARE(barre->text(QAccessible::Name), progression);
        auto* barreProgression = Trouver<QProgressBar>(f, "Progression");
        QAccessibleInterface* valeur = Interface(barreProgression);
        QVERIFY(!valeur->state().invisible);
        QCOMPARE(valeur->valueInterface()->currentValue().toInt(), 40);
        QCOMPARE(valeur->valueInterface()->maximumValue().toInt(), 100);

        f.StatusBar1->MasquerProgression();
        f.StatusBar1->SetSimpleText(QStringLiteral("Opération annulée"));
        QCOMPARE(NomsAnnonces(f.StatusBar1),
                 (QStringList {"Terminé en 412ms", progression, "Terminé en 412ms", "Opération annulée"}));
    }

    // A whole run, as a screen reader hears it: the old time goes, the new
    // one comes.
    void executionAnnoncee()
    {
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "note.txt", Octets(2000)));
        UKRVChiffre::TForm1 f;
        f.StatusBar1->SetSimpleText(QStringLiteral("Terminé en 7ms"));
        f.JvFilenameEdit1->SetFileName(dossier / "note.txt");
        f.show();
        Evenements().clear();
        QVERIFY(!Cliquer(f.Button1).Vue);
        const QStringList noms = NomsAnnonces(f.StatusBar1);
        QCOMPARE(noms.size(), 2);
        QCOMPARE(noms[0], QString());
        QVERIFY(noms[1].startsWith(QStringLiteral("Terminé en ")));
        QCOMPARE(Interface(f.StatusBar1)->text(QAccessible::Name), noms[1]);
    }

    // Each window is a window to a screen reader: a frame named after its
    // title, in which it finds the status bar and, in it, the text shown.
    void fenetre_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("titre");
        QTest::newRow("chiffrement") << "chiffrement"
                                     << "NoxKRV-Chiffrement-";
        QTest::newRow("dechiffrement") << "dechiffrement"
                                       << "NoxKRV-Dechiffrement-";
    }
    void fenetre()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, titre);
        auto f = CreerFenetre(fenetre);
        f->show();
        Trouver<BarreEtat>(*f, "StatusBar1")->SetSimpleText(QStringLiteral("Terminé en 801ms"));
        QAccessibleInterface* racine = Interface(f.get());
        QCOMPARE(racine->role(), QAccessible::Window);
        QCOMPARE(racine->text(QAccessible::Name), titre);
        QCOMPARE(Interface(f->findChild<QPushButton*>("Button1"))->parent(), racine);

        QList<QAccessibleInterface*> toutes;
        Parcourir(racine, toutes);
        QList<QAccessibleInterface*> barres;
        for (QAccessibleInterface* interface : toutes)
            if (interface->role() == QAccessible::StatusBar)
                barres << interface;
        QCOMPARE(barres.size(), 1);
        QCOMPARE(barres.front()->text(QAccessible::Name), QStringLiteral("Terminé en 801ms"));
        // What the bar shows, among its visible children.
        QStringList montres;
        for (int i = 0; i < barres.front()->childCount(); ++i) {
            QAccessibleInterface* enfant = barres.front()->child(i);
            if (!enfant->state().invisible && enfant->role() == QAccessible::StaticText)
                montres << enfant->text(QAccessible::Name);
        }
        QCOMPARE(montres, QStringList {"Terminé en 801ms"});
    }

    // The first Tab into a box goes straight to the focus: no caret move
    // comes before it, which a screen reader would take for the focus and
    // say nothing of the box.
    void premiereTabulation_data() { DonneesDesDeuxFenetres(); }
    void premiereTabulation()
    {
        QFETCH(QString, fenetre);
        auto f = CreerFenetre(fenetre);
        QVERIFY(Activer(*f));
        auto* sortie = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2");
        auto* grille = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3");
        QVERIFY(sortie->text().isEmpty() && grille->text().isEmpty());
        Evenements().clear();
        // Box 1 → box 2 → the button (disabled in the decryption window,
        // so skipped there) → box 3.
        while (QApplication::focusWidget() != grille)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (BoiteNomFichier* boite : {sortie, grille}) {
            QStringList avantFocus;
            for (const EvenementVu& vu : Evenements()) {
                if (vu.Objet != boite)
                    continue;
                if (vu.Type == QAccessible::Focus)
                    break;
                if (vu.Type == QAccessible::TextCaretMoved)
                    avantFocus << QStringLiteral("caret");
            }
            QVERIFY2(avantFocus.isEmpty(), qPrintable(boite->objectName()));
        }
        QVERIFY(std::any_of(Evenements().begin(), Evenements().end(), [grille](const EvenementVu& vu) {
            return vu.Objet == grille && vu.Type == QAccessible::Focus;
        }));
    }

    // A fast typist in the input box hears of the output box only when its
    // proposed name changes: a key that leaves the proposal as it was (a dot,
    // an extension typed or erased) tells nothing, where a screen reader
    // used to read the whole unchanged name again for each key.
    void saisieRapide_data() { DonneesDesDeuxFenetresEtExtensions(); }
    void saisieRapide()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, extension);
        auto f = CreerFenetre(fenetre);
        QVERIFY(Activer(*f));
        auto* entree = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1");
        auto* sortie = Trouver<BoiteNomFichier>(*f, "JvFilenameEdit2");
        QCOMPARE(QApplication::focusWidget(), entree);
        QSignalSpy changements(sortie, &QLineEdit::textChanged);
        auto misesAJour = [sortie] {
            return std::count_if(Evenements().begin(), Evenements().end(), [sortie](const EvenementVu& vu) {
                return vu.Objet == sortie
                       && (vu.Type == QAccessible::TextUpdated || vu.Type == QAccessible::TextInserted
                           || vu.Type == QAccessible::TextRemoved);
            });
        };
        Evenements().clear();
        // Nine keys, five names: "p", "ph", "pho", "phot", "photo", then
        // "photo.", "photo.j", "photo.jp", "photo.jpg" all give "photo".
        QTest::keyClicks(entree, QStringLiteral("photo.jpg"));
        QCOMPARE(entree->text(), QStringLiteral("photo.jpg"));
        QCOMPARE(sortie->text(), QStringLiteral("photo") + extension);
        QCOMPARE(changements.size(), 5);
        QCOMPARE(misesAJour(), 5);
        // Erased back to the base name: four keys, the same name.
        for (int touche = 0; touche < 4; ++touche)
            QTest::keyClick(entree, Qt::Key_Backspace);
        QCOMPARE(entree->text(), QStringLiteral("photo"));
        QCOMPARE(changements.size(), 5);
        QCOMPARE(misesAJour(), 5);
    }

    // A run started from the keyboard is heard to its end with the focus
    // left on the button: the new caption as it starts, the time and the
    // caption back at the end.
    void annoncesExecution_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("bouton");
        QTest::newRow("chiffrement") << "chiffrement"
                                     << "Chiffrer";
        QTest::newRow("dechiffrement") << "dechiffrement"
                                       << "Déchiffrer";
    }
    void annoncesExecution()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, bouton);
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "note.txt", Octets(2000)));
        {
            UKRVChiffre::TForm1 chiffrement;
            chiffrement.JvFilenameEdit1->SetFileName(dossier / "note.txt");
            QVERIFY(!Cliquer(chiffrement.Button1).Vue);
        }
        auto f = CreerFenetre(fenetre);
        if (fenetre == u"dechiffrement") {
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->SetFileName(dossier / "note.KRV");
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit3")->SetFileName(dossier / "DEBUT.KGL");
        } else {
            Trouver<BoiteNomFichier>(*f, "JvFilenameEdit1")->SetFileName(dossier / "note.txt");
        }
        auto* button1 = Trouver<QPushButton>(*f, "Button1");
        QVERIFY(Activer(*f));
        button1->setFocus();
        Evenements().clear();
        QVERIFY(!Appuyer(Qt::Key_Return).Vue);

        QCOMPARE(QApplication::focusWidget(), button1);
        const QStringList annonces = Textes(Annonces(*f));
        QCOMPARE(annonces.size(), 2);
        QCOMPARE(annonces[0], QStringLiteral("Bouton Annuler"));
        // What the run kept, if anything, is told after its time.
        const QRegularExpression fin("^Terminé en \\d+ms(?: — .*)?\\. Bouton " + bouton + "$");
        QVERIFY2(fin.match(annonces[1]).hasMatch(), qPrintable(annonces[1]));
        QVERIFY(annonces[1].startsWith(Trouver<BarreEtat>(*f, "StatusBar1")->SimpleText()));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // The voice is a notification, never seen and never focused.
        auto* annonceur = f->findChild<Annonceur*>();
        QAccessibleInterface* voix = Interface(annonceur);
        QCOMPARE(voix->role(), QAccessible::Notification);
        QVERIFY(annonceur->isHidden());
        QCOMPARE(annonceur->focusPolicy(), Qt::NoFocus);
#endif
    }

    // The same text twice is announced twice: two runs of the same length
    // end with the same words.
    void annonceRepetee()
    {
        UKRVChiffre::TForm1 f;
        f.show();
        Evenements().clear();
        f.Annoncer(QStringLiteral("Terminé en 5ms"));
        f.Annoncer(QStringLiteral("Terminé en 5ms"));
        QCOMPARE(Textes(Annonces(f)), (QStringList {"Terminé en 5ms", "Terminé en 5ms"}));
    }

    // A long run's progress is announced now and then, never more often
    // than the interval, and a cancel is announced with the caption back.
    void annoncesProgressionEtAnnulation()
    {
        Dossier dossier;
        // Long enough for several progress ticks on the vector kernel too.
        QVERIFY(Ecrire(dossier / "long.bin", Octets(64 * 1024 * 1024)));
        UKRVChiffre::TForm1 f;
        f.JvFilenameEdit1->SetFileName(dossier / "long.bin");
        const int intervalle = 100; // the progress is looked at every 100 ms
        f.DefinirDelaiProgression(std::chrono::milliseconds(0));
        f.DefinirIntervalleAnnonces(std::chrono::milliseconds(intervalle));
        QVERIFY(Activer(f));
        Evenements().clear();
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Annonces(f).size() >= 3 || !f.ExecutionEnCours(), 20000);
        QVERIFY2(f.ExecutionEnCours(), "the run ended before two progress announcements");
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(AttendreFinExecution(&f));

        const std::vector<EvenementVu> annonces = Annonces(f);
        QVERIFY(annonces.size() >= 4);
        QCOMPARE(annonces.front().Nom, QStringLiteral("Bouton Annuler"));
        QCOMPARE(annonces.back().Nom, QStringLiteral("Opération annulée. Bouton Chiffrer"));
        const QRegularExpression progression("^Chiffrement : \\d+ % — \\d+,\\d Mo/s — reste \\d+ s$");
        for (std::size_t i = 1; i + 1 < annonces.size(); ++i) {
            QVERIFY2(progression.match(annonces[i].Nom).hasMatch(), qPrintable(annonces[i].Nom));
            // A few milliseconds' slack: the window's clock and ours are read
            // at slightly different moments.
            if (i > 1)
                QVERIFY(annonces[i].Millisecondes - annonces[i - 1].Millisecondes >= intervalle - 10);
        }
    }
};

QTEST_MAIN(AccessibiliteFenetresTest)
#include "AccessibiliteFenetresTest.moc"
