#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "fixture.h"
#include "windows/prefswindow.h"
#include "windows/resetprogramcheck.h"
#include "xdotool.h"

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <xcb/xcb.h>


using namespace Qt::StringLiterals;

namespace {

// Counts what the X server reports of one window being mapped and unmapped.
class MapCounter final : public QAbstractNativeEventFilter {
public:
    explicit MapCounter(QWidget* window) : window_(static_cast<xcb_window_t>(window->winId()))
    {
        qApp->installNativeEventFilter(this);
    }
    ~MapCounter() override { qApp->removeNativeEventFilter(this); }
    int maps = 0, unmaps = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & ~0x80;
        if (kind == XCB_MAP_NOTIFY && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window_)
            ++maps;
        if (kind == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window_)
            ++unmaps;
        return false;
    }

private:
    xcb_window_t window_;
};

// What the X server shows of a window, once its pixel at `probe` has the expected colour.
QImage onScreen(QWidget* window, QPoint probe, QRgb expected)
{
    QImage shot;
    const bool painted = QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        shot = window->screen()->grabWindow(window->winId()).toImage();
        return shot.valid(probe) && (shot.pixel(probe) & 0xFFFFFF) == (expected & 0xFFFFFF);
    }, 5000);
    if (!painted)
        qWarning("pixel %d,%d of the window is %06X, not %06X", probe.x(), probe.y(),
                 shot.valid(probe) ? shot.pixel(probe) & 0xFFFFFF : 0u, expected & 0xFFFFFF);
    return shot;
}

// A click of the real mouse through the X server, in the middle of a widget.
bool clickOnScreen(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
    return QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000)
           && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QWidget* toolButton(maincalc& w, fw::ToolItem* item) { return w.toolBar()->widgetForAction(item->action()); }

} // namespace

// The calculator window on an X11 desktop with a window manager (desktop.sh),
// driven with the real mouse: the six looks as screenshots next to this
// program, and a theme never takes the window off the screen.
class ThemesX11Test : public QObject {
    Q_OBJECT

    QString shots_;

    // A point inside the welcome panel, in the calculator window's own pixels.
    static QPoint welcomePanel(const maincalc& w)
    {
        return w.welcomebox->widget()->mapTo(w.topLevel(), QPoint(12, 50));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X11 desktop: run it through tests/desktop.sh");
        shots_ = QCoreApplication::applicationDirPath() + u"/themes"_s;
        QDir().mkpath(shots_);
    }

    // As a user chooses them: the toolbar, and the preferences window for the white theme.
    void sixLooks()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        QVERIFY(QTest::qWaitForWindowExposed(calc.topLevel()));
        program.clock.advance(500); // the top panel in place
        QVERIFY(onScreen(calc.topLevel(), welcomePanel(calc), 0x000000).save(shots_ + u"/1-default.png"_s));

        struct Look {
            const char* file;
            fw::ToolItem* item; // none: the white theme's button in the preferences window
            QRgb fill;
        };
        const Look looks[] = {
            {"2-blueneon", calc.blueneon_menubar, 0x08009C},
            {"3-greenglow", calc.green_menubar, 0x0CAF00},
            {"4-fieryred", calc.fiery_menubar, 0xAA0014},
            {"5-purpleparadise", calc.toolItem(u"Purple_menubar"_s), 0xAA0094},
            {"6-classwhite", nullptr, 0xFFFFFF},
        };
        QVERIFY(looks[3].item);
        MapCounter counter(calc.topLevel());
        for (const Look& look : looks) {
            if (look.item) {
                QVERIFY(clickOnScreen(toolButton(calc, look.item)));
            } else {
                prefswindow& prefs = fw::ref<prefswindow>();
                prefs.Show();
                prefs.TabPanel1->setValue(1);
                QVERIFY(QTest::qWaitForWindowExposed(prefs.topLevel()));
                QVERIFY(clickOnScreen(prefs.PushButton2->widget()));
            }
            const QImage shot = onScreen(calc.topLevel(), welcomePanel(calc), look.fill);
            QVERIFY(shot.save(shots_ + u'/' + QLatin1String(look.file) + u".png"_s));
            QCOMPARE(shot.pixel(welcomePanel(calc)) & 0xFFFFFF, look.fill);
            QCOMPARE(counter.unmaps, 0);
            QCOMPARE(counter.maps, 0);
        }

        // Back to the design look: the confirmation, "YES", and a new window 2 s later.
        QVERIFY(clickOnScreen(toolButton(calc, calc.black_menubar)));
        QVERIFY(QTest::qWaitFor([] { return fw::existing<resetprogramcheck>() != nullptr; }, 5000));
        resetprogramcheck& check = *fw::existing<resetprogramcheck>();
        QVERIFY(QTest::qWaitForWindowExposed(check.topLevel()));
        QVERIFY(onScreen(check.topLevel(), QPoint(1, 1), check.topLevel()->grab().toImage().pixel(1, 1))
                    .save(shots_ + u"/resetprogramcheck.png"_s));
        QVERIFY(clickOnScreen(check.PushButton1->widget()));
        QVERIFY(QTest::qWaitFor([] { return fw::existing<resetprogramcheck>() == nullptr; }, 5000));
        QCOMPARE(counter.unmaps, 0);
        program.clock.advance(2000);
        QVERIFY(calc.closed());
        maincalc& rebuilt = *fw::existing<maincalc>();
        QVERIFY(QTest::qWaitForWindowExposed(rebuilt.topLevel()));
        program.clock.advance(500);
        const QImage shot = onScreen(rebuilt.topLevel(), welcomePanel(rebuilt), 0x000000);
        QVERIFY(shot.save(shots_ + u"/7-default-again.png"_s));
        QCOMPARE(shot.pixel(welcomePanel(rebuilt)) & 0xFFFFFF, 0x000000u);
    }

    // The calculator window closed by the Twitter page's cover, then the
    // default look chosen with its key in the preferences window, which that
    // command hides: the confirmation is all there is on screen. Whatever the
    // answer, the calculator window comes back and the program goes on.
    void answerWithNothingElseOnScreen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("YES") << u"YES"_s;
        QTest::newRow("NO") << u"NO"_s;
        QTest::newRow("close box") << u"close box"_s;
    }

    void answerWithNothingElseOnScreen()
    {
        QFETCH(QString, answer);
        testing::Program program;
        fw::ref<maincalc>();
        prefswindow& prefs = fw::ref<prefswindow>();
        prefs.PushButton9->setVisible(true); // as the Preferences command shows it
        prefs.TabPanel1->setValue(2);
        prefs.Show();
        QVERIFY(testing::xdotool(testing::clickOn(*prefs.PushButton9)));
        QTRY_COMPARE(fw::existing<maincalc>(), nullptr);
        QVERIFY(testing::keysGoTo(prefs.topLevel()));
        QVERIFY(testing::xdotool({u"key"_s, u"--clearmodifiers"_s, u"ctrl+d"_s}));
        QTRY_VERIFY(fw::existing<resetprogramcheck>());
        resetprogramcheck& check = *fw::existing<resetprogramcheck>();
        QVERIFY(QTest::qWaitForWindowExposed(check.topLevel()));
        QTRY_VERIFY(!prefs.topLevel()->isVisible());
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);
        const QString row = QString(answer).remove(u' ');
        QVERIFY(onScreen(check.topLevel(), QPoint(1, 1), check.topLevel()->grab().toImage().pixel(1, 1)).valid(1, 1));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shots_ + u"/asked-alone-"_s + row + u".png"_s));

        if (answer == u"close box") { // the window manager's Alt+F4
            QVERIFY(testing::keysGoTo(check.topLevel()));
            QVERIFY(testing::xdotool({u"key"_s, u"--clearmodifiers"_s, u"alt+F4"_s}));
        } else {
            QVERIFY(testing::xdotool(testing::clickOn(answer == u"YES" ? *check.PushButton1 : *check.PushButton2)));
        }
        QTRY_COMPARE(fw::existing<resetprogramcheck>(), nullptr); // closed, and deleted by the event loop
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);
        maincalc* calc = fw::existing<maincalc>();
        QVERIFY(calc && calc->visible());
        QVERIFY(QTest::qWaitForWindowExposed(calc->topLevel()));
        program.clock.advance(2000);
        QCOMPARE(calc->closed(), answer == u"YES");
        calc = fw::existing<maincalc>();
        QVERIFY(calc && QTest::qWaitForWindowExposed(calc->topLevel()));
        program.clock.advance(500);
        const QImage shot = onScreen(calc->topLevel(), welcomePanel(*calc), 0x000000);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shots_ + u"/answered-"_s + row + u".png"_s));
        QCOMPARE(shot.pixel(welcomePanel(*calc)) & 0xFFFFFF, 0x000000u);
        QCOMPARE(startup::app()->quitStatus(), std::nullopt);
    }
};

QTEST_MAIN(ThemesX11Test)
#include "themes_x11.moc"
