/*
 * Tests the about window through a testing::Program whose clock the tests advance by hand. Opening
 * it from the calculator toolbar hides the preferences window and disables Preferences. Timer1
 * then sets the update line once, 600 ms later, from the update state the calculator window holds:
 * that state comes from a check answered by a LoopbackServer, or is set directly through
 * offerUpdate. Clicking an offered line opens the updater and closes the window, and closing the
 * window gives Preferences back.
 */
#include "windows/maincalc.h"
#include "app/menubar1.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "fixture.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "framework/menu.h"
#include "windows/prefswindow.h"
#include "windows/aboutMac.h"
#include "windows/versionupdate.h"

#include <QAction>
#include <QTest>
#include <QWidget>

namespace {

using testing::versionsite::statusPath;

// The line the window opens with; it stays when no answered check reports an update state.
const QString designLine = QStringLiteral("Unable to detect if an update is available");
const QString offerLine = QStringLiteral("An update is available. Click for more details");
const QString upToDateLine = QStringLiteral("No updates are currently available. You are up to date");

// Looks the item up by name in the menu bar on every call.
fw::MenuItem* preferencesItem() { return fw::findItem(*startup::menuBar(), QStringLiteral("preferences")); }

// Whether the user can choose Preferences: the item left to automatic enabling, its command enabled.
bool preferencesChoosable()
{
    fw::MenuItem* item = preferencesItem();
    // Both are needed: an enabled command whose item is not left to automatic enabling does not
    // count as choosable.
    return item->AutoEnable() && item->action()->isEnabled();
}

// The about window as the user opens it: the calculator window's toolbar item.
aboutMac& openAbout()
{
    // Reports a test failure at this spot when no about window exists after the trigger.
    fw::ref<maincalc>().about_menubar->action()->trigger();
    aboutMac* about = fw::existing<aboutMac>();
    if (!about)
        QTest::qFail("the about window did not open", __FILE__, __LINE__);
    return *about;
}

// Sets the calculator window's update indicator, the state the about window reads when its timer
// fires.
void offerUpdate(bool offered) { fw::ref<maincalc>().importantupdatedis->setVisible(offered); }

} // namespace

// The about window: its texts, the update line 600 ms after it opens, the
// click on an offered update, and the Preferences command while it is open.
class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithNameVersionAndWelcome()
    {
        testing::Program program;
        fw::ref<maincalc>();
        fw::ref<prefswindow>().setVisible(true);
        QVERIFY(preferencesChoosable());

        aboutMac& w = openAbout();
        QVERIFY(w.visible());
        QCOMPARE(w.title(), QStringLiteral("About Ombrelux"));
        QCOMPARE(w.width(), 252);
        QCOMPARE(w.height(), 293);
        const Qt::WindowFlags flags = w.topLevel()->windowFlags();
        // A plain top-level window with a close box and no minimize or maximize box.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.ombreluxtitle->text(), QStringLiteral("Ombrelux for Mac"));
        QCOMPARE(w.StaticText6->text(), QStringLiteral("Version 2.5.01"));
        QCOMPARE(w.EditField2->text(),
                 QStringLiteral("Welcome to Ombrelux!\rPlease continuously check for updates!\r\rGood luck in Arena!"));
        QVERIFY(w.EditField2->readOnly());
        QVERIFY(w.Canvas1->backdrop());
        QCOMPARE(w.updatedisplay->text(), designLine);
        QVERIFY(w.updatedisplay->bold());
        QVERIFY(w.updatedisplay->italic());
        // Mode 2 before the timer fires; updateLineAfter600ms checks it is 0 afterwards.
        QCOMPARE(w.Timer1->mode(), 2);
        QVERIFY(!fw::ref<prefswindow>().visible()); // opening hides the preferences window
        QVERIFY(!preferencesChoosable());

        // Opening it again while it is open only shows it: no new open handler.
        w.ombreluxtitle->setText(QStringLiteral("changed"));
        fw::ref<prefswindow>().setVisible(true);
        // A second opening returns the same object and keeps the changed text, so its open handler
        // did not run again.
        QCOMPARE(&openAbout(), &w);
        QCOMPARE(w.ombreluxtitle->text(), QStringLiteral("changed"));
        QVERIFY(fw::ref<prefswindow>().visible());
    }

    void updateLineAfter600ms_data()
    {
        QTest::addColumn<QByteArray>("answer"); // the version service's update status; "" holds it back
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("calculatorClosed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("update offered") << QByteArray("yesupdate") << 200 << false << offerLine << false << true
                                        << 0x0001FFu;
        QTest::newRow("no update") << QByteArray("noupdate") << 200 << false << upToDateLine << true << false
                                   << 0x000000u;
        // Only a check that answered can say there is no update.
        QTest::newRow("check failed") << QByteArray("yesupdate") << 404 << false << designLine << true << false
                                      << 0x000000u;
        // An empty answer makes the server hold a 200 "yesupdate" page, so the check stays busy
        // when the window opens.
        QTest::newRow("check still waiting") << QByteArray() << 200 << false << designLine << true << false
                                             << 0x000000u;
        // A fresh calculator window has not heard of an update yet.
        QTest::newRow("calculator window closed")
            << QByteArray("yesupdate") << 200 << true << designLine << true << false << 0x000000u;
    }

    void updateLineAfter600ms()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, calculatorClosed);
        QFETCH(QString, line);
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, answer.isEmpty() ? testing::Answer::page(200, "yesupdate").held()
                                               : testing::Answer::page(status, answer));
        changeSettings().developerSite = server.url();
        maincalc& calculator = fw::ref<maincalc>();
        // Waits for at least two requests, so the status check has been sent before the window
        // opens.
        QTRY_VERIFY(server.requests().size() >= 2); // the update status and the news
        if (answer.isEmpty())
            QVERIFY(calculator.versioncheck->busy());
        else
            QTRY_VERIFY(!calculator.versioncheck->busy());
        aboutMac& w = openAbout();
        // After Close, the calculator window reached through fw::ref is a fresh one; its status
        // answer is held, so it has heard of no update.
        if (calculatorClosed) {
            calculator.Close();
            server.on(statusPath, testing::Answer::page(200, "noupdate").held());
        }

        // At 599 ms the line is unchanged; the 600th millisecond sets it.
        program.clock.advance(599);
        QCOMPARE(w.updatedisplay->text(), designLine);
        program.clock.advance(1);
        QCOMPARE(w.updatedisplay->text(), line);
        QTEST(w.updatedisplay->italic(), "italic");
        QTEST(w.updatedisplay->underline(), "underline");
        QTEST(w.updatedisplay->textColor().rgb, "colour");
        QVERIFY(w.updatedisplay->bold());
        QCOMPARE(w.Timer1->mode(), 0);

        // Set once: later ticks do not come, a changed update state is not read again.
        offerUpdate(!fw::ref<maincalc>().importantupdatedis->visible());
        // The indicator was flipped first, so an unchanged line after 6 s shows the state is not
        // read again.
        program.clock.advance(6000);
        QCOMPARE(w.updatedisplay->text(), line);
    }

    void clicksThatDoNothing_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("after");
        // The first row clicks at 599 ms, before the offer is shown; the second clicks an
        // up-to-date line at 600 ms.
        QTest::newRow("offer not yet shown") << true << 599;
        QTest::newRow("up to date") << false << 600;
    }

    void clicksThatDoNothing()
    {
        QFETCH(bool, offered);
        QFETCH(int, after);
        testing::Program program;
        offerUpdate(offered);
        aboutMac& w = openAbout();
        program.clock.advance(after);

        // Neither click changes anything: same window still open, no updater, Preferences still
        // disabled.
        testing::click(*w.updatedisplay);
        QCOMPARE(fw::existing<aboutMac>(), &w);
        QVERIFY(w.visible());
        QVERIFY(!fw::existing<versionupdate>());
        QVERIFY(!preferencesChoosable());
    }

    void clickOnOfferOpensUpdaterAndCloses()
    {
        testing::Program program;
        offerUpdate(true);
        aboutMac& w = openAbout();
        program.clock.advance(600);

        testing::click(*w.updatedisplay);
        // The click both closes the window and shows the updater, and Preferences becomes
        // choosable again.
        QVERIFY(w.closed());
        QVERIFY(!fw::existing<aboutMac>());
        QVERIFY(fw::existing<versionupdate>());
        QVERIFY(fw::existing<versionupdate>()->visible());
        QVERIFY(preferencesChoosable());
        testing::settle();

        // The next opening is a fresh window that reads the state again.
        aboutMac& again = openAbout();
        QCOMPARE(again.updatedisplay->text(), designLine);
        QVERIFY(!preferencesChoosable());
    }

    void closeBoxGivesPreferencesBack()
    {
        testing::Program program;
        aboutMac& w = openAbout();
        QVERIFY(!preferencesChoosable());
        // Closing through the top-level window as the close box does also enables Preferences
        // again.
        w.topLevel()->close(); // the close box
        QVERIFY(w.closed());
        QVERIFY(preferencesChoosable());
        QVERIFY(fw::ref<maincalc>().visible());
    }
};

QTEST_MAIN(AboutWindowTest)
#include "tst_aboutwindow.moc"
