// Where both windows open on the screen this test is given (see ecrans/ and
// the scale factors in CMakeLists.txt): wholly on it, at their designed place
// when they fit there, otherwise moved just enough, and at their designed
// size whatever the scale.
#include <QScreen>
#include <QTest>

#include "support/Fenetres.hpp"
#include "support/OutilsFenetres.hpp"

using namespace noxkrv;
using namespace noxkrv::test;

namespace {

// The outer size we reckon with before the window manager's frame is known:
// at least the client area with a classic frame around it.
constexpr QSize cadreClassique(8, 34);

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
};

QTEST_MAIN(EcranFenetresTest)
#include "EcranFenetresTest.moc"
