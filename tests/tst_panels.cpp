#include "calculator/maincalc.h"
#include "fixture.h"

#include <QTest>

// The calculator window's sliding panels, tick by tick on the manual clock.
class PanelsTest : public QObject {
    Q_OBJECT

private slots:
    void topBarSlidesIn()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QCOMPARE(w.topbar->top(), -134);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux is loading..."));
        program.clock.advance(43 * 10);
        QCOMPARE(w.topbar->top(), -48);
        program.clock.advance(10);
        QCOMPARE(w.topbar->top(), -46);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux is loading..."));
        program.clock.advance(10);
        QCOMPARE(w.topbar->top(), -46);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Arena Point Calculator"));
        QCOMPARE(w.topbarinc->mode(), 0);
        QCOMPARE(w.titlemain->top(), -87 + 88); // held controls follow the bar
        program.clock.advance(6000 - 450);
        QCOMPARE(w.topbar->top(), -47);
        QCOMPARE(w.topbarstation->mode(), 0);
        QCOMPARE(w.titlemain->top(), 0);
        QCOMPARE(w.v2click->top(), 36);
    }
};

QTEST_MAIN(PanelsTest)
#include "tst_panels.moc"
