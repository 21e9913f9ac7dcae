#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "desktoptest.h"
#include "fixture.h"
#include "framework/application.h"
#include "framework/dispatch.h"
#include "framework/services.h"
#include "ui_testpanel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

// A second window of the program: the test panel's layout.
class panelwindow final : public ui::testpanel {};

// What the screen went through: a widget's Show, Hide and state-change events.
class ScreenLog final : public QObject {
public:
    explicit ScreenLog(fw::Window& window) { window.topLevel()->installEventFilter(this); }
    int shows = 0, hides = 0, stateChanges = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Hide)
            ++hides;
        else if (event->type() == QEvent::WindowStateChange)
            ++stateChanges;
        return false;
    }
};

// A message box that lets the test look at the screen while it is open.
class LookingMessageBox final : public fw::MessageBoxService {
public:
    void show(const QString&) override { look(); }
    std::function<void()> look;
};

bool onScreen(fw::Window& w) { return w.topLevel()->isVisible(); }
bool minimizedOnScreen(fw::Window& w) { return w.topLevel()->windowState() & Qt::WindowMinimized; }
std::optional<int> quitStatus() { return startup::app()->quitStatus(); }

QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

void press(fw::Window& window, Qt::Key key) { QTest::keyClick(window.topLevel()->windowHandle(), key); }

} // namespace

// Rules every window follows on the desktop: the screen follows visibility
// when handlers return, the program ends with its last visible window,
// minimise and restore, the keyboard focus, Tab and the default button.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void windowShownAndHiddenInOneHandlerNeverAppears()
    {
        testing::Program program;
        panelwindow& main = fw::ref<panelwindow>();
        QVERIFY(onScreen(main)); // outside any handler the screen follows at once
        ScreenLog mainLog(main);

        fw::dispatch([&] {
            desktoptest& d = fw::ref<desktoptest>();
            QVERIFY(d.visible()); // for the program at once
            QVERIFY(!onScreen(d)); // the screen waits for the handler
            d.Hide();
            QVERIFY(!d.visible());
            main.Hide();
            main.Show();
        });
        desktoptest& d = *fw::existing<desktoptest>();
        QVERIFY(!onScreen(d));
        QVERIFY(!d.topLevel()->windowHandle()); // never had a native window
        QVERIFY(onScreen(main));
        QCOMPARE(mainLog.hides, 0);

        // A window that stays visible appears when the handler returns.
        ScreenLog log(d);
        fw::dispatch([&] {
            d.Show();
            QVERIFY(!onScreen(d));
        });
        QVERIFY(onScreen(d));
        QCOMPARE(log.shows, 1);

        // A timer's action is a handler too.
        main.field->onTextChange = [&] {
            d.Hide();
            d.Show();
        };
        fw::dispatch([&] { main.field->setText(QStringLiteral("x")); });
        QCOMPARE(log.hides, 0);
    }

    void closedInOneHandlerNeverAppears()
    {
        testing::Program program;
        panelwindow& main = fw::ref<panelwindow>();
        fw::dispatch([&] {
            fw::ref<desktoptest>().Close();
            main.Close();
            QVERIFY(!onScreen(main)); // going away is at once
        });
        testing::settle();
        QVERIFY(fw::registry::windows().empty());
    }

    void messageBoxOpensOverTheWindowsAsLeft()
    {
        testing::Program program;
        LookingMessageBox box;
        fw::platform().messageBox = &box;
        panelwindow& main = fw::ref<panelwindow>();
        box.look = [&] {
            QVERIFY(!onScreen(main));
            QVERIFY(onScreen(*fw::existing<desktoptest>()));
            // What handlers do while the box is open shows when each returns,
            // and leaving nothing visible then does not end the program yet.
            fw::dispatch([&] { fw::existing<desktoptest>()->Hide(); });
            QVERIFY(!onScreen(*fw::existing<desktoptest>()));
            QCOMPARE(quitStatus(), std::nullopt);
        };
        fw::dispatch([&] {
            main.Hide();
            fw::ref<desktoptest>();
            fw::MsgBox(QStringLiteral("Look"));
            main.Show();
        });
        QVERIFY(onScreen(main));
        QCOMPARE(quitStatus(), std::nullopt);
    }

    // A window closed while a message box runs its loop (a timer's or an
    // answer's handler closed it) goes only once the outermost box is over: each
    // box stays open, and each handler below a box goes on with the window.
    void boxOutlivesTheWindowItOpenedOver_data()
    {
        QTest::addColumn<int>("boxes");
        QTest::newRow("one box") << 1;
        QTest::newRow("a box over a box") << 2;
    }

    void boxOutlivesTheWindowItOpenedOver()
    {
        QFETCH(int, boxes);
        testing::Program program;
        program.dialogsExpected = true;
        fw::platform().messageBox = &fw::qtMessageBox();
        fw::ref<desktoptest>(); // keeps the program running
        panelwindow& main = fw::ref<panelwindow>();
        QVERIFY(testing::activate(main));
        const QPointer<QWidget> top = main.topLevel();
        int openAfterClose = 0, windowKept = 0, returned = 0;

        std::function<void(int)> showBox = [&](int depth) {
            QTimer::singleShot(0, [&, depth] { // in this box's loop
                const QPointer<QWidget> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (depth < boxes)
                    fw::dispatch([&] { showBox(depth + 1); });
                else
                    fw::dispatch([&] { main.Close(); });
                QCoreApplication::processEvents();
                openAfterClose += box && box->isVisible();
                windowKept += bool(top);
                if (box)
                    box->close();
            });
            fw::MsgBox(QStringLiteral("Box %1").arg(depth));
            // The handler goes on with the window it began with.
            main.setTitle(QStringLiteral("Closed"));
            main.field->setText(QStringLiteral("after the box"));
            main.Hide();
            ++returned;
        };
        fw::dispatch([&] { showBox(1); });
        QCOMPARE(returned, boxes);
        QCOMPARE(openAfterClose, boxes);
        QCOMPARE(windowKept, boxes);
        QVERIFY(main.closed());
        QTRY_VERIFY(!top);
        QCOMPARE(fw::existing<panelwindow>(), nullptr);
        QCOMPARE(quitStatus(), std::nullopt);
    }

    // The program ends, as Quit ends it, when a handler returns and no window
    // is visible; minimised counts as visible, hidden does not.
    void programEndsWithoutAVisibleWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::newRow("last window closed") << "close main" << true;
        QTest::newRow("last window hidden") << "hide main" << true;
        QTest::newRow("close box of the last window") << "close box" << true;
        QTest::newRow("another window stays") << "close main, show other" << false;
        QTest::newRow("minimised window stays") << "minimise other, close main" << false;
        QTest::newRow("hidden and shown again") << "hide main, show main" << false;
        QTest::newRow("outside any handler") << "test code hides main" << false;
    }
    void programEndsWithoutAVisibleWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, ends);
        testing::Program program;
        panelwindow& main = fw::ref<panelwindow>();
        desktoptest& other = fw::ref<desktoptest>();
        other.Hide();
        QCOMPARE(quitStatus(), std::nullopt);

        if (how == u"close box") {
            main.topLevel()->close();
        } else if (how == u"test code hides main") {
            main.Hide();
        } else {
            fw::dispatch([&] {
                for (const QString& step : how.split(QStringLiteral(", "))) {
                    if (step == u"close main")
                        main.Close();
                    else if (step == u"hide main")
                        main.Hide();
                    else if (step == u"show main")
                        main.Show();
                    else if (step == u"show other")
                        other.Show();
                    else if (step == u"minimise other")
                        other.Minimize();
                }
                QCOMPARE(quitStatus(), std::nullopt); // only once the handler is over
            });
        }
        QCOMPARE(quitStatus(), ends ? std::optional<int>(0) : std::nullopt);
        testing::settle();
    }

    void minimizeAndRestoreRunTheirHandlersOnce()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        d.Minimize();
        QCOMPARE(d.events, QStringList{"minimize"});
        QVERIFY(d.minimized());
        QVERIFY(d.visible());
        QVERIFY(minimizedOnScreen(d));
        d.Minimize();
        QCOMPARE(d.events, QStringList{"minimize"});
        d.Restore();
        QCOMPARE(d.events, (QStringList{"minimize", "restore"}));
        QVERIFY(!d.minimized());
        QTRY_VERIFY(!minimizedOnScreen(d)); // once the window manager has answered the minimise
        d.Restore();
        QCOMPARE(d.events.size(), 2);
    }

    // The user minimises; a second later the window restores, retitles and
    // minimises itself within one action: on screen it stays minimised, and
    // it raises nothing more.
    void redoneMinimiseStaysMinimised()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(QTest::qWaitForWindowExposed(d.topLevel()));
        d.topLevel()->setWindowState(Qt::WindowMinimized); // as the window manager does
        QTRY_COMPARE(d.events, QStringList{"minimize"});
        QVERIFY(d.minimized());

        ScreenLog log(d);
        program.clock.advance(200);
        QCOMPARE(d.events, (QStringList{"minimize", "restore", "minimize"}));
        QCOMPARE(d.title(), QStringLiteral("Minimised"));
        QVERIFY(d.minimized());
        QVERIFY(minimizedOnScreen(d));
        QCOMPARE(log.stateChanges, 0); // the screen never left the minimised state
        QTest::qWait(50);
        program.clock.advance(1000);
        QCOMPARE(d.events.size(), 3);

        d.topLevel()->setWindowState(Qt::WindowNoState); // the user restores it
        QTRY_COMPARE(d.events.size(), 4);
        QCOMPARE(d.events.last(), QStringLiteral("restore"));
        QCOMPARE(d.title(), QStringLiteral("Desktop test"));
        QVERIFY(!d.minimized());
    }

    // The window manager answers what the program asked for later, some
    // answers only after the program has asked for more.
    void lateReportsOfRequestedStatesRaiseNothing()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(QTest::qWaitForWindowExposed(d.topLevel()));
        fw::dispatch([&] { d.Minimize(); });
        fw::dispatch([&] { d.Restore(); });
        fw::dispatch([&] { d.Minimize(); });
        fw::dispatch([&] { d.Restore(); });
        QCOMPARE(d.events, (QStringList{"minimize", "restore", "minimize", "restore"}));
        QTRY_VERIFY(!minimizedOnScreen(d));
        QTest::qWait(50);
        QCOMPARE(d.events.size(), 4);
        QVERIFY(!d.minimized());
        QVERIFY(!minimizedOnScreen(d));
    }

    void hiddenAndShownControlKeepsTheFocus()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(testing::activate(d));
        d.first->widget()->setFocus();
        QCOMPARE(focusName(), QStringLiteral("first"));

        fw::dispatch([&] {
            d.panel->setVisible(false);
            d.panel->setVisible(true);
        });
        QCOMPARE(focusName(), QStringLiteral("first"));
        QTest::keyClick(d.topLevel()->windowHandle(), '2'); // through the focus, as typed
        QTest::keyClick(d.topLevel()->windowHandle(), '2');
        QCOMPARE(d.first->text(), QStringLiteral("22"));

        // Hidden in one handler, shown in the next: the focus comes back.
        fw::dispatch([&] { d.panel->setVisible(false); });
        QCOMPARE(focusName(), QStringLiteral("second")); // where Qt put it meanwhile
        fw::dispatch([&] { d.panel->setVisible(true); });
        QCOMPARE(focusName(), QStringLiteral("first"));

        // Unless something else took it meanwhile.
        fw::dispatch([&] { d.panel->setVisible(false); });
        d.notes->widget()->setFocus(Qt::MouseFocusReason);
        fw::dispatch([&] { d.panel->setVisible(true); });
        QCOMPARE(focusName(), QStringLiteral("notes"));
    }

    void tabPassesFieldsOutsideTheVisibleArea()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(testing::activate(d));
        d.first->widget()->setFocus();
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            press(d, Qt::Key_Tab);
            visited << focusName();
        }
        // The notes field keeps Tab for itself once reached.
        QCOMPARE(visited, (QStringList{"second", "other", "ok", "partly", "notes", "notes"}));
        QCOMPARE(d.offBelow->text(), QStringLiteral("below"));
        d.offRight->setText(QStringLiteral("kept")); // the program still reads and writes them
        QCOMPARE(d.offRight->text(), QStringLiteral("kept"));

        // A field that leaves the visible area loses the focus; one that
        // comes into view, or a window widened over it, gets Tab again.
        d.second->widget()->setFocus();
        d.second->setTop(250);
        QVERIFY(!d.second->widget()->hasFocus());
        d.offBelow->setTop(150);
        d.setWidth(400);
        d.first->widget()->setFocus();
        visited.clear();
        for (int i = 0; i < 6; ++i) {
            press(d, Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, (QStringList{"other", "ok", "partly", "offRight", "offBelow", "offBelow"}));
    }

    void calculatorTabSkipsItsValueHolders()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QVERIFY(testing::activate(w));
        const QString errorText = w.errorblocked->text();
        w.newsdisplay->widget()->setFocus();
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            press(w, Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, QStringList(4, QStringLiteral("newsdisplay")));
        QCOMPARE(w.errorblocked->text(), errorText);

        testing::click(*w.v2click); // the calculation panel slides in, the welcome panel out
        program.clock.advance(1000);
        testing::click(*w.ratinginput);
        QCOMPARE(focusName(), QStringLiteral("ratinginput"));
        press(w, Qt::Key_Tab);
        press(w, Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("ratinginput"));
    }

    void returnPushesTheDefaultButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("pushes");
        QTest::newRow("in a text field") << "first" << "" << 1;
        QTest::newRow("on the default button") << "ok" << "" << 1;
        QTest::newRow("nowhere") << "" << "" << 1;
        QTest::newRow("in a multi-line field") << "notes" << "" << 0;
        QTest::newRow("on another button") << "other" << "" << 0;
        QTest::newRow("default button hidden") << "first" << "hide" << 0;
        QTest::newRow("default button disabled") << "first" << "disable" << 0;
    }
    void returnPushesTheDefaultButton()
    {
        QFETCH(QString, focus);
        QFETCH(QString, change);
        QFETCH(int, pushes);
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(testing::activate(d));
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        if (!focus.isEmpty())
            d.control(focus)->widget()->setFocus();
        if (change == u"hide")
            d.ok->setVisible(false);
        else if (change == u"disable")
            d.ok->setEnabled(false);
        press(d, Qt::Key_Return);
        QCOMPARE(d.pushes, pushes);
        if (focus == u"notes")
            QCOMPARE(d.notes->text(), QStringLiteral("\n"));
    }

    void calculatorGetUpdateIsTheDefaultButton()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        int pushes = 0;
        w.PushButton1->onAction = [&pushes] { ++pushes; };
        QVERIFY(testing::activate(w));
        w.newsdisplay->widget()->setFocus(); // read-only: Return has no use there
        press(w, Qt::Key_Return); // the update panel is hidden
        QCOMPARE(pushes, 0);
        w.importantupdatedis->setVisible(true);
        w.setWidth(575);
        press(w, Qt::Key_Return);
        QCOMPARE(pushes, 1);
    }
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
