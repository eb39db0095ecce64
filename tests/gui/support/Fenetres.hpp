#pragma once
// Either window by name, for tests that run the same checks on both.
#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTest>
#include <memory>

#include "support/OutilsFenetres.hpp"
#include "window/UKRVChiffre.hpp"
#include "window/UKRVDechiffre.hpp"

namespace noxkrv::test {

// "chiffrement" or "dechiffrement".
inline std::unique_ptr<FenetreKRV> CreerFenetre(const QString& quelle)
{
    if (quelle == u"chiffrement")
        return std::make_unique<UKRVChiffre::TForm1>();
    return std::make_unique<UKRVDechiffre::TForm1>();
}

// The data of a test run on each window: one column "fenetre", a row each.
inline void DonneesDesDeuxFenetres()
{
    QTest::addColumn<QString>("fenetre");
    QTest::newRow("chiffrement") << "chiffrement";
    QTest::newRow("dechiffrement") << "dechiffrement";
}

// The same, with a second column "extension": the one the window proposes
// for its output name.
inline void DonneesDesDeuxFenetresEtExtensions()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("extension");
    QTest::newRow("chiffrement") << "chiffrement"
                                 << ".KRV";
    QTest::newRow("dechiffrement") << "dechiffrement"
                                   << ".TXT";
}

// Waits until the window's run, if any, has ended and been shown.
inline bool AttendreFinExecution(QWidget* fenetre)
{
    auto* krv = dynamic_cast<FenetreKRV*>(fenetre);
    return krv && QTest::qWaitFor([krv] { return !krv->ExecutionEnCours(); }, 60000);
}

// Presses the button with the mouse and waits for the run it starts; the
// error box the run may end with is closed and told.
inline BoiteVue Cliquer(QAbstractButton* bouton)
{
    return FermerBoiteModale([bouton] {
        QTest::mouseClick(bouton, Qt::LeftButton);
        AttendreFinExecution(bouton->window());
    });
}

// Presses a key on the widget that has the focus, as Cliquer does.
inline BoiteVue Appuyer(Qt::Key touche)
{
    return FermerBoiteModale([touche] {
        QWidget* cible = QApplication::focusWidget();
        QTest::keyClick(cible, touche);
        AttendreFinExecution(cible->window());
    });
}

} // namespace noxkrv::test
