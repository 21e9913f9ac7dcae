#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "desktoptest.h"
#include "fixture.h"
#include "framework/dispatch.h"
#include "windows/prefswindow.h"
#include "windows/resetprogramcheck.h"
#include "xdotool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

using testing::clickAt;
using testing::clickOn;
using testing::clickThenKeys;
using testing::focused;
using testing::keysGoTo;
using testing::Xdotool;
using testing::xdotool;

// The program on a real X11 desktop with a window manager (run by desktop.sh
// under Xvfb and openbox): real key and mouse events through the X server,
// sent with xdotool, and the window manager's own placing, focusing and
// minimising. Timers run on the real clock here, so slides and keystrokes
// interleave as they do for users; every wait polls for what must happen.

namespace {

QString windowId(fw::Window& window) { return QString::number(window.topLevel()->winId()); }

// Counts the key presses that reach any window of the program.
class KeyCount final : public QObject {
public:
    KeyCount() { qApp->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()
            && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++presses;
        return false;
    }
};

// Every widget that had the keyboard focus.
class FocusLog final : public QObject {
public:
    FocusLog()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now)
                names << now->objectName();
        });
    }
    QStringList names;
};

// The calculator window on the real clock, shown and focused by the window manager.
maincalc& openCalculator()
{
    fw::setClock(nullptr);
    maincalc& w = fw::ref<maincalc>();
    if (!QTest::qWaitForWindowActive(w.topLevel()))
        qWarning("the calculator window did not become active");
    return w;
}

// Clicks 2v2 once the top bar has come to rest, showing it.
bool chooseTwoVsTwo(maincalc& w)
{
    return QTest::qWaitFor([&] { return w.v2click->top() >= 30 && w.topbarinc->mode() == 0; }, 10000)
           && xdotool(clickOn(*w.v2click))
           && QTest::qWaitFor([&] { return w.v2click->bold(); }, 5000);
}

// The program's windows from bottom to top, as the window manager stacks them.
QStringList stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QStringList ids;
    for (const QString& id : out.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        ids << QString::number(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs X11 with a window manager: run through tests/desktop.sh");
    }

    // 2200 typed at 60 ms a key from the moment the rating field comes into
    // view below the top bar, while the calculation panel still slides (it is
    // hidden and shown again at every step).
    void ratingTypedWhileThePanelSlides()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        QVERIFY(chooseTwoVsTwo(w));
        QVERIFY(QTest::qWaitFor([&] { return w.ratinginput->top() + w.ratinginput->height() >= 100; }, 10000));
        QVERIFY2(w.startmove->mode() == 2, "the panel arrived before the typing could start");
        KeyCount keys;
        const QPoint lowInField(w.ratinginput->width() / 2, w.ratinginput->height() - 8);
        QVERIFY(clickThenKeys(*w.ratinginput, clickAt(*w.ratinginput, lowInField), {"type", "--delay", "60", "2200"}));
        QTRY_COMPARE(keys.presses, 4);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("2200"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("965"));
    }

    // "22", a pause in which the panel is redrawn (3 s after it arrived), "00".
    void ratingTypedAcrossTheRedraw()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        QVERIFY(chooseTwoVsTwo(w));
        QTRY_COMPARE(w.fixwindows->mode(), 2); // the panel is in place; the redraw is due 3 s later
        KeyCount keys;
        QVERIFY(clickThenKeys(*w.ratinginput, {"type", "--delay", "60", "22"}));
        QTRY_COMPARE(keys.presses, 2);
        QVERIFY2(w.fixwindows->mode() == 2, "the redraw came before the pause");
        QTRY_COMPARE_WITH_TIMEOUT(w.fixwindows->mode(), 0, 10000);
        // The zero-fill is due 5 s after the click, so it is still to come.
        QVERIFY2(w.ratinginput->text() == u"22", qPrintable(w.ratinginput->text()));
        QVERIFY(focused(*w.ratinginput)); // the redraw gave the focus back to the field
        QVERIFY(xdotool({"type", "--delay", "60", "00"}));
        QTRY_COMPARE(keys.presses, 4);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("2200"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("965"));
    }

    // Before a team size every key opens the attention alert, or shows it
    // again; the keys still go to the rating field, and the alert stands in
    // front of it.
    void alertLeavesTheKeyboardToTheField()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        QVERIFY(xdotool(clickOn(*w.StaticText11))); // the calculation panel at once, no team size
        QTRY_COMPARE(w.ratinginput->top(), 168);
        QVERIFY(xdotool(clickOn(*w.ratinginput)));
        QTRY_VERIFY(fw::existing<noticealert>());
        fw::existing<noticealert>()->Close();
        testing::settle();

        KeyCount keys;
        QString typed;
        for (const QString& pair : {QStringLiteral("18"), QStringLiteral("50")}) {
            for (const QChar key : pair) {
                QVERIFY(focused(*w.ratinginput)); // the alert took neither the focus nor the keys
                QVERIFY(xdotool({"type", QString(key)}));
                typed += key;
                QTRY_COMPARE(keys.presses, typed.size());
                QCOMPARE(w.ratinginput->text(), typed);
                noticealert* alert = fw::existing<noticealert>(); // opened by the first key of the pair
                QVERIFY(alert);
                QVERIFY(QTest::qWaitForWindowExposed(alert->topLevel()));
            }
            fw::existing<noticealert>()->Close();
            testing::settle();
        }
        QVERIFY(focused(*w.ratinginput));
        QVERIFY(xdotool({"type", "--delay", "60", "99"}));
        QTRY_COMPARE(keys.presses, 6);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("185099"));
        QVERIFY(w.topLevel()->isActiveWindow());

        // In front: what lies where the alert's button is, is the alert.
        noticealert& alert = *fw::existing<noticealert>();
        QVERIFY(QTest::qWaitForWindowExposed(alert.topLevel()));
        QVERIFY(xdotool(clickOn(*alert.PushButton2)));
        QTRY_VERIFY(!alert.PushButton2->visible()); // "Stop Countdown" took the click
    }

    void tabSkipsTheValueHolders()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        const QString holderText = w.errorblocked->text();
        QVERIFY(xdotool(clickOn(*w.newsdisplay)));
        QVERIFY(focused(*w.newsdisplay));
        QCOMPARE(QApplication::focusWidget(), w.newsdisplay->widget());
        FocusLog focus;
        KeyCount keys;
        QVERIFY(xdotool({"key", "--delay", "40", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}));
        QTRY_COMPARE(keys.presses, 6);
        for (const QString& name : focus.names)
            QCOMPARE(name, QStringLiteral("newsdisplay"));
        QCOMPARE(QApplication::focusWidget(), w.newsdisplay->widget());
        QCOMPARE(w.errorblocked->text(), holderText);
    }

    // While the calculator window is open, the preferences window's cover lies
    // over its Twitter page: Tab passes the login fields and "Save Settings" by,
    // and what is typed reaches none of them. Once the cover is clicked away,
    // Tab reaches them again.
    void coverTakesTheKeyboard()
    {
        testing::Program program;
        maincalc& calc = openCalculator();
        QTRY_COMPARE_WITH_TIMEOUT(calc.preftheme->mode(), 0, 10000); // its opening has hidden the preferences window
        startup::app()->chooseMenuItem(QStringLiteral("preferences"));
        prefswindow& prefs = *fw::existing<prefswindow>();
        QVERIFY(QTest::qWaitForWindowActive(prefs.topLevel()));
        auto* tabs = prefs.TabPanel1->widget()->findChild<QTabBar*>();
        const QPoint twitterTab = tabs->mapToGlobal(tabs->tabRect(2).center());
        QVERIFY(xdotool({"mousemove", QString::number(twitterTab.x()), QString::number(twitterTab.y()), "click", "1"}));
        QTRY_COMPARE(prefs.TabPanel1->value(), 2);
        QVERIFY(prefs.PushButton9->visible());
        QVERIFY(keysGoTo(prefs.topLevel()));

        const QStringList underCover{"twitterUsername", "twitterPassword", "PushButton8"};
        const QStringList tabs12{"key", "--delay", "40", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
                                 "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"};
        {
            FocusLog focus;
            KeyCount keys;
            QVERIFY(xdotool(tabs12));
            QTRY_COMPARE(keys.presses, 12);
            QVERIFY2(focus.names.contains(QStringLiteral("PushButton9")), qPrintable(focus.names.join(u' ')));
            for (const QString& name : underCover)
                QVERIFY2(!focus.names.contains(name), qPrintable(focus.names.join(u' ')));
            QVERIFY(xdotool({"type", "--delay", "40", "bob"})); // wherever the focus is now
            QTRY_COMPARE(keys.presses, 15);
            QCOMPARE(prefs.twitterUsername->text(), QString());
            QCOMPARE(prefs.twitterPassword->text(), QString());
        }

        QVERIFY(xdotool(clickOn(*prefs.PushButton9))); // closes the calculator window, uncovers the page
        QTRY_VERIFY(!prefs.PushButton9->visible());
        QVERIFY(!fw::existing<maincalc>());
        QVERIFY(keysGoTo(prefs.topLevel()));
        FocusLog focus;
        KeyCount keys;
        QVERIFY(xdotool(tabs12));
        QTRY_COMPARE(keys.presses, 12);
        for (const QString& name : underCover)
            QVERIFY2(focus.names.contains(name), qPrintable(focus.names.join(u' ')));
        QVERIFY(clickThenKeys(*prefs.twitterUsername, {"type", "bob"}));
        QTRY_COMPARE(prefs.twitterUsername->text(), QStringLiteral("bob"));
    }

    void returnPushesTheDefaultButton()
    {
        testing::Program program;
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(QTest::qWaitForWindowActive(d.topLevel()));
        QVERIFY(clickThenKeys(*d.first, {"key", "Return"}));
        QTRY_COMPARE(d.pushes, 1);
        KeyCount keys;
        QVERIFY(clickThenKeys(*d.notes, {"key", "Return"}));
        QTRY_COMPARE(keys.presses, 1);
        QCOMPARE(d.notes->text(), QStringLiteral("\n"));
        QCOMPARE(d.pushes, 1);
        QVERIFY(clickThenKeys(*d.second, {"key", "KP_Enter"}));
        QTRY_COMPARE(d.pushes, 2);
    }

    // The user minimises: the handler runs once, the window redoes its
    // minimised state a moment later (restore, retitle, minimise within one
    // action) and stays minimised; restored by the user, it runs its restore
    // handler once. Minimising and restoring by code, however fast, is
    // confirmed by the window manager later and raises nothing more.
    void minimiseAndRestore()
    {
        testing::Program program;
        fw::setClock(nullptr);
        desktoptest& d = fw::ref<desktoptest>();
        QVERIFY(QTest::qWaitForWindowActive(d.topLevel()));
        const auto minimizedOnScreen = [&] { return bool(d.topLevel()->windowState() & Qt::WindowMinimized); };

        QVERIFY(xdotool({"windowminimize", windowId(d)}));
        QTRY_COMPARE(d.events, QStringList{"minimize"});
        QTRY_COMPARE(d.events, (QStringList{"minimize", "restore", "minimize"}));
        QCOMPARE(d.title(), QStringLiteral("Minimised"));
        QTest::qWait(1500); // no bounce between the two handlers
        QCOMPARE(d.events.size(), 3);
        QVERIFY(d.minimized());
        QVERIFY(minimizedOnScreen());

        QVERIFY(xdotool({"windowactivate", windowId(d)})); // the user restores it
        QTRY_COMPARE(d.events.size(), 4);
        QCOMPARE(d.events.last(), QStringLiteral("restore"));
        QCOMPARE(d.title(), QStringLiteral("Desktop test"));
        QVERIFY(!d.minimized());
        QTRY_VERIFY(!minimizedOnScreen());

        d.events.clear();
        fw::dispatch([&] { d.Minimize(); });
        fw::dispatch([&] { d.Restore(); });
        fw::dispatch([&] { d.Minimize(); });
        fw::dispatch([&] { d.Restore(); });
        QCOMPARE(d.events, (QStringList{"minimize", "restore", "minimize", "restore"}));
        QTest::qWait(1500); // the window manager's reports come in meanwhile
        QCOMPARE(d.events.size(), 4);
        QVERIFY(!d.minimized());
        QVERIFY(!minimizedOnScreen());
    }

    // The user minimises the calculator window: a second later it is titled
    // "Estimated Points" and minimised again with the result in large type,
    // and stays so; restored by the user, it is the usual window again. The
    // minimised window's content is saved as minimised-result.png, as a
    // window switcher's preview would show it.
    void calculatorShowsItsResultMinimised()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        QVERIFY(chooseTwoVsTwo(w));
        w.ratinginput->setText(QStringLiteral("2200"));
        QTRY_COMPARE(w.title(), QStringLiteral("Ombrelux - Arena Point Calculator"));
        const auto minimizedOnScreen = [&] { return bool(w.topLevel()->windowState() & Qt::WindowMinimized); };

        QVERIFY(xdotool({"windowminimize", windowId(w)}));
        QTRY_COMPARE_WITH_TIMEOUT(w.title(), QStringLiteral("Estimated Points"), 2000);
        QVERIFY(w.RoundRectangle6->visible());
        QCOMPARE(w.bigrating->text(), QStringLiteral("965"));
        QCOMPARE(w.bigTeamSize->text(), QStringLiteral("2v2"));
        QTest::qWait(3000); // no bounce: it stays minimised
        QVERIFY(w.minimized());
        QVERIFY(minimizedOnScreen());
        QCOMPARE(w.title(), QStringLiteral("Estimated Points"));
        QVERIFY(w.RoundRectangle6->visible());
        QCOMPARE(w.redominimize->mode(), 0);
        QVERIFY(w.topLevel()->grab().save(QStringLiteral("minimised-result.png")));

        QVERIFY(xdotool({"windowactivate", windowId(w)})); // the user restores it
        QTRY_VERIFY(!w.minimized());
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Arena Point Calculator"));
        QVERIFY(!w.RoundRectangle6->visible());
        QTRY_VERIFY(!minimizedOnScreen());
        QTest::qWait(1500);
        QVERIFY(!w.minimized());
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Arena Point Calculator"));
    }

    // The toolbar's "Default Theme", "YES" with Return, then a click on "OS:
    // Mac" before the rebuild: the rebuild closes the calculator window under
    // the open box. The box stays in front of the fresh window until the user
    // clicks its button, and the program goes on. The manual clock times the
    // rebuild.
    void boxStaysThroughTheRebuild()
    {
        testing::Program program;
        program.dialogsExpected = true;
        fw::platform().messageBox = &fw::qtMessageBox();
        maincalc& calc = fw::ref<maincalc>();
        QVERIFY(QTest::qWaitForWindowActive(calc.topLevel()));
        const QPointer<QWidget> top = calc.topLevel();
        QWidget* defaultTheme = calc.toolBar()->widgetForAction(calc.black_menubar->action());
        QVERIFY(defaultTheme);
        const QPoint at = defaultTheme->mapToGlobal(defaultTheme->rect().center());
        QVERIFY(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        QTRY_VERIFY(fw::existing<resetprogramcheck>());
        QVERIFY(QTest::qWaitForWindowActive(fw::existing<resetprogramcheck>()->topLevel()));
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_COMPARE(fw::existing<resetprogramcheck>(), nullptr);
        QTRY_VERIFY(calc.topLevel()->isActiveWindow());

        QPointer<QMessageBox> box;
        bool kept = false, inFront = false, answered = false;
        QTimer reader; // the user, who reads the box while the rebuild comes
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || !QTest::qWaitForWindowExposed(shown))
                return;
            reader.stop();
            box = shown;
            program.clock.advance(2000);
            maincalc* rebuilt = fw::existing<maincalc>();
            (void)QTest::qWaitFor( // what it waits for is checked below
                [&] { return !top.isNull() && rebuilt && rebuilt->topLevel()->isVisible(); }, 5000);
            QTest::qWait(300); // the window manager stacks the fresh window; closed windows would go now
            kept = top && box && box->isVisible();
            const QStringList order = stacking();
            inFront = rebuilt && order.contains(QString::number(rebuilt->topLevel()->winId()))
                      && order.indexOf(QString::number(box->winId()))
                             > order.indexOf(QString::number(rebuilt->topLevel()->winId()));
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("box-over-rebuild.png"));
            QAbstractButton* ok = box->buttons().value(0);
            const QPoint okAt = ok->mapToGlobal(ok->rect().center());
            answered = xdotool({"mousemove", QString::number(okAt.x()), QString::number(okAt.y()), "click", "1"});
        });
        reader.start(20);
        QVERIFY(xdotool(clickOn(*calc.OSVersion)));
        QTRY_VERIFY(box.isNull() && !reader.isActive());
        QVERIFY(kept);
        QVERIFY(inFront);
        QVERIFY(answered);
        QTRY_VERIFY(top.isNull());
        QVERIFY(fw::existing<maincalc>() && fw::existing<maincalc>()->visible());
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);
    }

    // Closing the calculator window while an alert is open leaves the alert;
    // when the alert goes too, the program ends with status 0.
    void programEndsWithItsLastWindow()
    {
        testing::Program program;
        maincalc& w = openCalculator();
        QVERIFY(xdotool(clickOn(*w.StaticText11)));
        QTRY_COMPARE(w.ratinginput->top(), 168);
        QVERIFY(xdotool(clickOn(*w.ratinginput)));
        QTRY_VERIFY(fw::existing<noticealert>());
        noticealert& alert = *fw::existing<noticealert>();
        QVERIFY(QTest::qWaitForWindowExposed(alert.topLevel()));
        QVERIFY(keysGoTo(w.topLevel()));

        QVERIFY(xdotool({"key", "alt+F4"})); // the window manager closes the calculator window
        QTRY_VERIFY(!fw::existing<maincalc>()); // closed windows are deleted as events go on
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);

        const QStringList dismiss = clickOn(*alert.PushButton1);
        std::unique_ptr<Xdotool> click;
        QTimer::singleShot(0, [&] { click = std::make_unique<Xdotool>(dismiss); });
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // Only the preferences window that the opening created and hid is left.
        QCOMPARE(fw::registry::windows(), std::vector<fw::Window*>{fw::existing<prefswindow>()});
        QVERIFY(!fw::existing<prefswindow>()->visible());
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop_x11.moc"
