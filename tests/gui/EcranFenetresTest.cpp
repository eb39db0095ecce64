// Where both windows open on the screen this test is given (see ecrans/ and
// the scale factors in CMakeLists.txt): wholly on it, at their designed place
// when they fit there, otherwise moved just enough, and at their designed
// size whatever the scale. Their dialogs, the file dialogs and the error
// box, fit the same screen.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "support/Fenetres.hpp"
#include "platform/widgets/PlacementEcran.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

// What a file dialog looked like once shown.
struct DialogueVu {
    bool Vu = false;
    QSize Taille; // without the frame
    QRect Cadre;
    QRect Ecran;
    bool BoutonsVisibles = false;
    bool FiltreVisible = false;
    QStringList ColonnesEtroites; // title: width, and what it needs
    QStringList NomsCoupes;       // name: the name column's width, and what the name needs
    QString NomLePlusLong;
};

// Names as a user's folder holds them: a grid set and its numbered backup
// differ only in the middle, as do files numbered in a series; and names of
// 40 characters, one for each filter a dialog opens with.
const char* const nomsDossier[] = {
    "DEBUT.KGL",
    "DEBUT.~1~.KGL",
    "FIN-CHIFFRE.KGL",
    "FIN-CHIFFRE.~1~.KGL",
    "FIN-DECHIFFRE.~12~.KGL",
    "releves_bancaires_decembre_definitif.KGL",
    "chiffre.KRV",
    "releves_bancaires_decembre_definitif.KRV",
    "fichier_numero_1.txt",
    "fichier_numero_2.txt",
    "fichier_numero_10.txt",
    "releves_bancaires_decembre_definitif.txt",
};

// True when `controle` lies wholly inside its dialog.
bool DansDialogue(const QWidget* controle, const QWidget& dialogue)
{
    return controle && dialogue.rect().contains(QRect(controle->mapTo(&dialogue, QPoint(0, 0)), controle->size()));
}

} // namespace

class EcranFenetresTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    void ouverture_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("chiffrement") << "chiffrement" << QPoint(248, 144);
        QTest::newRow("dechiffrement") << "dechiffrement" << QPoint(325, 198);
    }
    void ouverture()
    {
        QFETCH(QString, fenetre);
        QFETCH(QPoint, position);
        auto f = CreerFenetre(fenetre);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const QRect ecran = f->screen()->availableGeometry();
        const QRect cadre = f->frameGeometry();
        qInfo("écran %dx%d à l'échelle %g, fenêtre en %d,%d", ecran.width(), ecran.height(), f->devicePixelRatioF(),
              cadre.x(), cadre.y());
        QCOMPARE(f->size(), QSize(490, 193));
        QVERIFY(ecran.contains(cadre));

        // Each axis keeps its designed place where the window fits on it,
        // and otherwise leaves no more than the frame we reckon with between
        // the window and the screen's far edge.
        const QSize reserve = f->size() + cadreClassique;
        if (position.x() + reserve.width() <= ecran.right() + 1)
            QCOMPARE(cadre.x(), position.x());
        else
            QVERIFY(ecran.right() - cadre.right() <= reserve.width() - cadre.width());
        if (position.y() + reserve.height() <= ecran.bottom() + 1)
            QCOMPARE(cadre.y(), position.y());
        else
            QVERIFY(ecran.bottom() - cadre.bottom() <= reserve.height() - cadre.height());
    }

    // Each box's file dialog lies wholly on the screen, its buttons and its
    // file-type filter inside it, and its columns are as wide as their titles
    // and what they show: every name whole, up to 40 characters, and the
    // size, type and date of 256-byte files.
    void dialogues_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("boite");
        for (const char* fenetre : {"chiffrement", "dechiffrement"})
            for (const char* boite : {"JvFilenameEdit1", "JvFilenameEdit2", "JvFilenameEdit3"})
                QTest::addRow("%s %s", fenetre, boite) << fenetre << boite;
    }
    void dialogues()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, boite);
        Dossier dossier;
        // Files for each filter that a dialog opens with.
        for (const char* nom : nomsDossier)
            QVERIFY(Ecrire(dossier / nom, Octets(256)));
        auto f = CreerFenetre(fenetre);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto* controle = Trouver<BoiteNomFichier>(*f, boite.toLatin1().constData());
        controle->SetInitialDir(QString::fromStdString(dossier / ""));

        DialogueVu vu;
        BoiteNomFichier::RepondreAuxDialogues([&vu](QFileDialog& dialogue) {
            dialogue.show();
            if (!QTest::qWaitForWindowExposed(&dialogue))
                return QString();
            auto* liste = dialogue.findChild<QTreeView*>(QStringLiteral("treeView"));
            // The list's model as the list shows it.
            QAbstractItemModel* modele = liste->model();
            // The files' sizes and dates come from a thread of Qt's model.
            const bool charge = QTest::qWaitFor([&] {
                const QModelIndex racine = liste->rootIndex();
                if (modele->rowCount(racine) < 2)
                    return false;
                for (int ligne = 0; ligne < modele->rowCount(racine); ++ligne) {
                    const QModelIndex index = modele->index(ligne, 0, racine);
                    if (modele->data(index.siblingAtColumn(1)).toString().isEmpty()
                        || modele->data(index.siblingAtColumn(3)).toString().isEmpty())
                        return false;
                }
                return true;
            });
            QTest::qWait(50); // the header's delayed resize
            vu.Vu = charge;
            vu.Taille = dialogue.size();
            vu.Cadre = dialogue.frameGeometry();
            vu.Ecran = dialogue.screen()->availableGeometry();
            vu.BoutonsVisibles = DansDialogue(dialogue.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")),
                                              dialogue);
            vu.FiltreVisible = DansDialogue(dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), dialogue);
            QHeaderView* entete = liste->header();
            // Each name whole: its row's icon, margins and text within the
            // column, and its text alone narrower than the column.
            const QModelIndex racine = liste->rootIndex();
            for (int ligne = 0; ligne < modele->rowCount(racine); ++ligne) {
                const QModelIndex index = modele->index(ligne, 0, racine);
                const QString nom = index.data().toString();
                if (nom.size() > vu.NomLePlusLong.size())
                    vu.NomLePlusLong = nom;
                const int besoin = std::max(liste->sizeHintForIndex(index).width(),
                                            liste->fontMetrics().horizontalAdvance(nom));
                if (entete->sectionSize(0) < besoin)
                    vu.NomsCoupes << QStringLiteral("%1: %2 < %3").arg(nom).arg(entete->sectionSize(0)).arg(besoin);
            }
            for (int colonne = 1; colonne < entete->count(); ++colonne) {
                const int besoin = std::max(entete->sectionSizeHint(colonne),
                                            static_cast<QAbstractItemView*>(liste)->sizeHintForColumn(colonne));
                if (entete->sectionSize(colonne) < besoin)
                    vu.ColonnesEtroites << QStringLiteral("%1: %2 < %3")
                                               .arg(modele->headerData(colonne, Qt::Horizontal).toString())
                                               .arg(entete->sectionSize(colonne))
                                               .arg(besoin);
            }
            return QString();
        });
        controle->Parcourir();
        BoiteNomFichier::RepondreAuxDialogues({});

        QVERIFY(vu.Vu);
        qInfo("dialogue %dx%d en %d,%d sur %dx%d", vu.Cadre.width(), vu.Cadre.height(), vu.Cadre.x(), vu.Cadre.y(),
              vu.Ecran.width(), vu.Ecran.height());
        QVERIFY(vu.Ecran.contains(vu.Cadre));
        // Room for a window manager's frame too.
        QVERIFY(vu.Taille.width() + cadreClassique.width() <= vu.Ecran.width());
        QVERIFY(vu.Taille.height() + cadreClassique.height() <= vu.Ecran.height());
        QVERIFY(vu.BoutonsVisibles);
        QVERIFY(vu.FiltreVisible);
        QVERIFY2(vu.ColonnesEtroites.isEmpty(), qPrintable(vu.ColonnesEtroites.join(u", ")));
        QCOMPARE(vu.NomLePlusLong.size(), 40);
        QVERIFY2(vu.NomsCoupes.isEmpty(), qPrintable(vu.NomsCoupes.join(u", ")));
    }

    // An error box lies wholly on the screen, even for a file name too long
    // for one line of it: the name breaks, the message stays whole.
    void boiteErreur()
    {
        Dossier dossier;
        const std::string nom =
            dossier / "releves_bancaires_numerises_de_decembre_deux_mille_vingt_six_version_definitive.pdf";
        UKRVChiffre::TForm1 f;
        f.JvFilenameEdit1->SetFileName(nom);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const BoiteVue vue = Cliquer(f.Button1);
        QVERIFY(vue.Vue);
        QVERIFY2(vue.Texte.contains(QString::fromStdString(nom)), qPrintable(vue.Texte));
        qInfo("boîte %dx%d en %d,%d sur %dx%d", vue.Cadre.width(), vue.Cadre.height(), vue.Cadre.x(), vue.Cadre.y(),
              vue.Ecran.width(), vue.Ecran.height());
        QVERIFY(vue.Ecran.contains(vue.Cadre));
        QVERIFY(vue.Cadre.width() + cadreClassique.width() <= vue.Ecran.width());
    }
};

QTEST_MAIN(EcranFenetresTest)
#include "EcranFenetresTest.moc"
