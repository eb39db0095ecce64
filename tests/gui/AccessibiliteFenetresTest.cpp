// What a screen reader finds in both windows, read through Qt's accessibility
// interfaces as a screen reader's bridge reads them: every control the user
// can reach is named after what it is, the boxes and the browse buttons
// included; descriptions say what the captions leave out; the status text
// and the progress are exposed, and a new status text is told.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

const char* const modeSecurise = "Mode sécurisé (vérification de la validité de la grille pour chaque octet codé)";

// An accessibility event as a bridge receives it.
struct EvenementVu {
    QObject* Objet;
    QAccessible::Event Type;
    QString Nom;
};

std::vector<EvenementVu>& Evenements()
{
    static std::vector<EvenementVu> evenements;
    return evenements;
}

void Recevoir(QAccessibleEvent* evenement)
{
    QAccessibleInterface* interface = evenement->accessibleInterface();
    Evenements().push_back({evenement->object(), evenement->type(), interface ? interface->text(QAccessible::Name) : QString()});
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
        const auto boite = [&](const char* fenetre, const char* controle, const QString& nom, const QString& description = {}) {
            ligne(fenetre, controle, QAccessible::EditableText, nom, description);
        };
        boite("chiffrement", "JvFilenameEdit1", "Fichier à chiffrer");
        boite("chiffrement", "JvFilenameEdit2", "Fichier chiffré", "Nom proposé d'après le fichier à chiffrer");
        boite("chiffrement", "JvFilenameEdit3", "Grille", "(Si vide alors on part d'une nouvelle grille aléatoire)");
        ligne("chiffrement", "Button1", QAccessible::Button, "Chiffrer");
        boite("dechiffrement", "JvFilenameEdit1", "Fichier à déchiffrer");
        boite("dechiffrement", "JvFilenameEdit2", "Fichier déchiffré", "Nom proposé d'après le fichier à déchiffrer");
        boite("dechiffrement", "JvFilenameEdit3", "Grille (obligatoire)",
              "Fichier .KGL du jeu de grilles dont le chiffrement est parti ; « Déchiffrer » attend qu'il nomme un fichier existant");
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
        for (const auto& [boite, etiquette] : {std::pair{"JvFilenameEdit1", "Label1"}, std::pair{"JvFilenameEdit2", "Label2"},
                                               std::pair{"JvFilenameEdit3", "Label3"}}) {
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
        QCOMPARE(NomsAnnonces(f.StatusBar1), QStringList{"Terminé en 412ms"});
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
        QCOMPARE(NomsAnnonces(f.StatusBar1), (QStringList{"Terminé en 412ms", progression, "Terminé en 412ms", "Opération annulée"}));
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
};

QTEST_MAIN(AccessibiliteFenetresTest)
#include "AccessibiliteFenetresTest.moc"
