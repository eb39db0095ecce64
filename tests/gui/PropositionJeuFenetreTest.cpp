// The decryption window proposes, in its empty grid box, the set that
// decrypts the file its input box names: found in the background while the
// user types, dropped when the input has changed since, never written over
// what the user typed in the grid box.
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include "decrypt/KRVDechiffre.hpp"
#include "platform/widgets/Accessibilite.hpp"
#include "run/ExecutionChiffrement.hpp"
#include "support/OutilsFenetres.hpp"
#include "window/UKRVDechiffre.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

class PropositionJeuFenetreTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { IsolerDossierPersonnel(); }

private slots:
    void proposition_data()
    {
        QTest::addColumn<QString>("entree");  // typed in the input box
        QTest::addColumn<QString>("ensuite"); // typed in the input box right after
        QTest::addColumn<QString>("grille");  // typed in the grid box right after
        QTest::addColumn<bool>("securise");
        QTest::addColumn<QString>("attendu"); // the grid box in the end
        QTest::newRow("grille vide") << "lettre.KRV"
                                     << ""
                                     << "" << false << "DEBUT.~1~.KGL";
        QTest::newRow("mode sécurisé") << "lettre.KRV"
                                       << ""
                                       << "" << true << "DEBUT.~1~.KGL";
        QTest::newRow("grille saisie entre-temps") << "lettre.KRV"
                                                   << ""
                                                   << "mien.KGL" << false << "mien.KGL";
        QTest::newRow("entrée changée entre-temps") << "lettre.KRV"
                                                    << "x"
                                                    << "" << false << "";
        QTest::newRow("autre fichier chiffré entre-temps") << "lettre.KRV"
                                                           << "2"
                                                           << "" << false << "DEBUT.KGL";
        QTest::newRow("aucun jeu ne déchiffre") << "lettre.odt"
                                                << ""
                                                << "" << false << "";
        QTest::newRow("pas un fichier") << ""
                                        << ""
                                        << "" << false << "";
    }
    void proposition()
    {
        QFETCH(QString, entree);
        QFETCH(QString, ensuite);
        QFETCH(QString, grille);
        QFETCH(bool, securise);
        QFETCH(QString, attendu);
        Dossier dossier;
        QVERIFY(Ecrire(dossier / "lettre.odt", Octets(3000)));
        // lettre.KRV's start set kept as a backup; DEBUT and FIN-CHIFFRE do
        // not decrypt it, DEBUT decrypts lettre.KRV2.
        const std::string lettre = dossier / "lettre.odt";
        const std::string racine = lettre.substr(0, lettre.size() - std::string("lettre.odt").size());
        TKRVDechiffre().Sauver(racine, "DEBUT.~1~");
        DemandeExecution demande;
        demande.Entree = dossier / "lettre.odt";
        demande.Sortie = dossier / "lettre.KRV";
        demande.Grille = dossier / "DEBUT.~1~.KGL";
        ExecuterChiffrement(demande);
        TKRVDechiffre().Sauver(racine, "DEBUT");
        demande.Sortie = dossier / "lettre.KRV2"; // DEBUT decrypts this one
        demande.Grille = dossier / "DEBUT.KGL";
        ExecuterChiffrement(demande);
        const QString chemin = QString::fromStdString(racine);

        UKRVDechiffre::TForm1 f;
        f.CheckBox1->setChecked(securise);
        QTest::keyClicks(f.JvFilenameEdit1, chemin + entree);
        QTest::keyClicks(f.JvFilenameEdit1, ensuite);
        if (!grille.isEmpty())
            QTest::keyClicks(f.JvFilenameEdit3, chemin + grille);
        const QString voulu = attendu.isEmpty() ? QString() : chemin + attendu;
        if (!voulu.isEmpty() && grille.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(f.JvFilenameEdit3->text(), voulu, 30000);
            QVERIFY(f.Button1->isEnabled());
            QCOMPARE(f.Annonce()->Texte(), "Jeu de grilles proposé : " + attendu + ".");
            QCOMPARE(f.JvFilenameEdit1->text(), chemin + entree + ensuite); // typing was never held up
            return;
        }
        // Every search over and its answer handled: the box is as it should be.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(100);
        QCOMPARE(f.JvFilenameEdit3->text(), voulu);
        QCOMPARE(f.Annonce()->Texte(), QString()); // nothing proposed, nothing said
    }
};

QTEST_MAIN(PropositionJeuFenetreTest)
#include "PropositionJeuFenetreTest.moc"
