/*
 * Tests the attention alert against the fixture's simulated clock. Each test builds a
 * testing::Program, shows the alert the way callers do through message(), then advances the clock
 * and checks the count label and the Dismiss caption. fw::ref returns the single alert, making a
 * new one after a close. fw::existing returns null once the alert is gone. testing::settle lets
 * the event loop run after a close before the next check. The cases cover the designed look, the
 * count-down to closing, a second message reusing the instance, a stopped count, three ways of
 * closing, and the program's exit once its last window goes.
 */
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "app/ombrelux2.h"
#include "core/pictures.h"
#include "app/startup.h"
#include "fixture.h"
#include "framework/text.h"

#include <QTest>
#include <QWidget>

// The attention alert: its count-down, its two buttons and its single instance.
class NoticeAlertTest : public QObject {
    Q_OBJECT

    // A message as callers show one.
    static noticealert& message(const QString& title, const QString& text)
    {
        // Each fw::ref call here returns the same instance, so the reference returned is the alert
        // just shown and filled.
        fw::ref<noticealert>().setVisible(true);
        fw::ref<noticealert>().alerttitle->setText(title);
        fw::ref<noticealert>().alerttext->setText(text);
        return fw::ref<noticealert>();
    }

    // The count shows in two places: the label holds the bare number and the Dismiss caption
    // repeats it, so 20 seconds left reads "20" and "Dismiss (20)".
    static void expectCount(const noticealert& alert, int left)
    {
        QCOMPARE(alert.StaticText1->text(), QString::number(left));
        QCOMPARE(alert.PushButton1->caption(), QStringLiteral("Dismiss (%1)").arg(left));
    }

private slots:
    void looksAsDesigned()
    {
        testing::Program program;
        noticealert& alert = message(QStringLiteral("Title"), QStringLiteral("Text"));
        QVERIFY(alert.visible());
        QCOMPARE(alert.title(), QStringLiteral("Ombrelux needs your attention"));
        QCOMPARE(alert.width(), 377);
        QCOMPARE(alert.height(), 238);
        QVERIFY(alert.hasBackColor());
        QCOMPARE(alert.backdrop(), neon_back());
        const Qt::WindowFlags flags = alert.topLevel()->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(alert.alerttext->readOnly());
        QVERIFY(alert.alerttext->multiline());
        QCOMPARE(alert.PushButton2->caption(), QStringLiteral("Stop Countdown"));
        QVERIFY(alert.PushButton2->shown());
        // The count label's geometry must not meet the content rectangle.
        QVERIFY(!alert.StaticText1->widget()->geometry().intersects(alert.content()->rect()));
    }

    void countsDownAndCloses()
    {
        testing::Program program;
        const QString lines = QStringLiteral("First line") + fw::text::EndOfLine + QStringLiteral("Second line");
        noticealert& alert = message(QStringLiteral("Heading"), lines);
        QCOMPARE(alert.alerttitle->text(), QStringLiteral("Heading"));
        QCOMPARE(alert.alerttext->text(), lines);
        expectCount(alert, 20);
        // Twenty one-second ticks take the count from 20 down to 0 with the alert still open; the
        // next tick closes it.
        for (int left = 19; left >= 0; --left) {
            program.clock.advance(1000);
            QCOMPARE(fw::existing<noticealert>(), &alert);
            expectCount(alert, left);
        }
        program.clock.advance(1000);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        QVERIFY(!alert.visible());
        // After settling, later ticks must not bring the alert back, so nothing left over from the
        // closed alert shows it again.
        testing::settle();
        program.clock.advance(5000);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
    }

    void secondMessageKeepsTheCount()
    {
        testing::Program program;
        noticealert& alert = message(QStringLiteral("First"), QStringLiteral("first text"));
        // 15 s of the 20 leaves 5. The second message then reuses this instance without restarting
        // the count, so 5 more seconds reach 0.
        program.clock.advance(15000);
        expectCount(alert, 5);
        QCOMPARE(&message(QStringLiteral("Second"), QStringLiteral("second text")), &alert);
        QCOMPARE(alert.alerttitle->text(), QStringLiteral("Second"));
        QCOMPARE(alert.alerttext->text(), QStringLiteral("second text"));
        expectCount(alert, 5);
        program.clock.advance(5000);
        expectCount(alert, 0);
        program.clock.advance(1000);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
    }

    void stopCountdownKeepsItUntilDismissed()
    {
        testing::Program program;
        noticealert& alert = message(QStringLiteral("Title"), QStringLiteral("Text"));
        program.clock.advance(3000);
        testing::click(*alert.PushButton2);
        // Stopping freezes the count at 17 (20 less 3 s), drops the number from the Dismiss
        // caption and hides the stop button.
        QCOMPARE(alert.Timer1->mode(), 0);
        QCOMPARE(alert.PushButton1->caption(), QStringLiteral("Dismiss"));
        QVERIFY(!alert.PushButton2->visible());
        QCOMPARE(alert.StaticText1->text(), QStringLiteral("17"));

        // A minute before and after a new message shows that the count stays frozen and that a
        // message does not restart it; only Dismiss ends it.
        program.clock.advance(60000);
        QCOMPARE(&message(QStringLiteral("Again"), QStringLiteral("more")), &alert);
        program.clock.advance(60000);
        QCOMPARE(fw::existing<noticealert>(), &alert);
        QCOMPARE(alert.StaticText1->text(), QStringLiteral("17"));
        QCOMPARE(alert.PushButton1->caption(), QStringLiteral("Dismiss"));
        QVERIFY(!alert.PushButton2->visible());
        QCOMPARE(alert.alerttitle->text(), QStringLiteral("Again"));

        testing::click(*alert.PushButton1);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        testing::settle();
    }

    // Dismiss, the close box and the count-down all end this alert; the next
    // message starts a fresh one.
    void freshAlertAfterAClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dismiss after stop") << QStringLiteral("dismiss");
        QTest::newRow("close box after stop") << QStringLiteral("close box");
        QTest::newRow("count-down") << QStringLiteral("count-down");
    }
    void freshAlertAfterAClose()
    {
        QFETCH(QString, how);
        testing::Program program;
        noticealert* first = &message(QStringLiteral("One"), QStringLiteral("one"));
        program.clock.advance(4000);
        // 4 s plus 17 s makes 21 ticks, one past the 20-second count, so the timer itself closes
        // the alert.
        if (how == u"count-down") {
            program.clock.advance(17000);
        } else {
            // The count is stopped first, so the close comes from Dismiss or the close box and not
            // from the timer.
            testing::click(*first->PushButton2);
            if (how == u"dismiss")
                testing::click(*first->PushButton1);
            else
                first->topLevel()->close();
        }
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        testing::settle();

        // The alert after a close starts again at 20 with its stop button shown.
        noticealert& fresh = message(QStringLiteral("Two"), QStringLiteral("two"));
        expectCount(fresh, 20);
        QVERIFY(fresh.PushButton2->shown());
        QCOMPARE(fresh.alerttitle->text(), QStringLiteral("Two"));
        program.clock.advance(1000);
        expectCount(fresh, 19);
    }

    // The calculator window closed while an alert is open: the program runs on
    // with the alert, and ends with status 0 once the alert goes too.
    void programEndsWithTheLastWindow_data()
    {
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("count-down") << false;
        QTest::newRow("dismiss") << true;
    }
    void programEndsWithTheLastWindow()
    {
        QFETCH(bool, dismissed);
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        testing::click(*calc.ratinginput); // no team size: the alert opens
        noticealert* alert = fw::existing<noticealert>();
        QVERIFY(alert);
        calc.topLevel()->close();
        QVERIFY(calc.closed());
        QVERIFY(alert->visible());
        // No quit status yet: the open alert keeps the program running after the calculator window
        // has closed.
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);
        if (dismissed)
            testing::click(*alert->PushButton1);
        else
            program.clock.advance(21000);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        // Status 0 comes once the alert, the last window, has gone; 21 s is one tick past the
        // count.
        QCOMPARE(startup::app()->quitStatus(), std::optional<int>(0));
        testing::settle();
    }

    void closeWhileNoneIsOpen()
    {
        testing::Program program;
        // Closing an alert just made by fw::ref leaves none, and later ticks must not revive it;
        // the window registry ends empty.
        fw::ref<noticealert>().Close();
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        program.clock.advance(30000);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        testing::settle();
        QVERIFY(fw::registry::windows().empty());
    }
};

QTEST_MAIN(NoticeAlertTest)
#include "tst_noticealert.moc"
