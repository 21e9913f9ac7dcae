#include "fixture.h"
#include "preferences/prefswindow.h"

#include <QTest>

// The preferences window: settings, login, cover, Close, Reset and the theme previews.
class PrefsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsDesigned()
    {
        testing::Program program;
        prefswindow& w = fw::ref<prefswindow>();
        QVERIFY(w.visible());
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Preferences"));
        QCOMPARE(w.width(), 466);
        QCOMPARE(w.height(), 364);
        QCOMPARE(w.currentversion->text(), QStringLiteral("2.5.01"));
        QCOMPARE(w.TabPanel1->pageCount(), 3);
        QCOMPARE(w.TabPanel1->value(), 0);
        QCOMPARE(w.resettheme->mode(), 0);
        QCOMPARE(w.resettheme->period(), 2000);
    }
};

QTEST_MAIN(PrefsWindowTest)
#include "tst_prefswindow.moc"
