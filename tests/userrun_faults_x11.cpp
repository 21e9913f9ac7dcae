#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/http.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "windows/aboutMac.h"
#include "windows/noticealert.h"
#include "windows/prefswindow.h"
#include "windows/versionupdate.h"
#include "xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using testing::Answer;
using testing::clickOn;
using testing::clickThenKeys;
using testing::xdotool;

namespace {

using namespace testing::versionsite;

const QByteArray notFoundPage("<html><head><title>404 Not Found</title></head><body>Not Found</body></html>");

const QString aboutUnknown = QStringLiteral("Unable to detect if an update is available");

bool keyringRuns() { return qgetenv("OMBRELUX_SECRET_SERVICE") == "running"; }

// A desktop session of the program: its version site on loopback (made first,
// so the windows go before it), the program's timers on the manual clock.
struct Session {
    testing::LoopbackServer site;
    testing::Program program;
    Session() { changeSettings().developerSite = site.url(); }

    // The calculator window as it opens, mapped by the window manager.
    maincalc& calculator()
    {
        maincalc& w = fw::ref<maincalc>();
        if (!QTest::qWaitForWindowExposed(w.topLevel()))
            QTest::qFail("the calculator window is not on the screen", __FILE__, __LINE__);
        return w;
    }
};

// Keys as the user presses them, once the window has the keyboard.
void pressKeys(fw::Window& window, const QString& keys)
{
    QVERIFY(xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.topLevel()->winId())}));
    QVERIFY(testing::keysGoTo(window.topLevel()));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}));
}

// The attention window's heading and text, once it is on the screen.
QPair<QString, QString> alertShown()
{
    noticealert* alert = nullptr;
    if (!QTest::qWaitFor([&] { return (alert = fw::existing<noticealert>()) && alert->visible(); })
        || !QTest::qWaitForWindowExposed(alert->topLevel()))
        return {};
    return {alert->alerttitle->text(), alert->alerttext->text()};
}

// What a multi-line field puts on the screen (it may keep more than it shows).
QString shownIn(const fw::EditField& field) { return static_cast<QPlainTextEdit*>(field.widget())->toPlainText(); }

// The title as the X server holds it for the window manager's title bar.
QString titleBar(const QWidget* window)
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window->winId())});
    if (!QTest::qWaitFor([&] { return query.state() == QProcess::NotRunning; }, 10000))
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).chopped(1);
}

// The longest time the event loop went without running a 5 ms timer: how long
// a click or key would have waited.
class StallMeter {
public:
    StallMeter()
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] { longest_ = qMax(longest_, since_.restart()); });
        since_.start();
        tick_.start(5);
    }
    qint64 longest() { return qMax(longest_, since_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// The whole screen, as the user sees it now, into the test's working folder.
void screenshot(const char* name)
{
    QTest::qWait(100); // lets the X server draw what was just shown
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLatin1(name)))
        qInfo("screenshot: %s", name);
}

} // namespace

// Faults of the version service and of saving, met as a user meets them: an X
// display with a window manager, real pointer and keys, a hostile version site
// on loopback, and the real keyring (keyring.sh; --absent for none).
class UserFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb" || qEnvironmentVariableIsEmpty("OMBRELUX_SECRET_SERVICE"))
            QSKIP("needs X11 with a window manager and a session bus: run through keyring.sh and desktop.sh");
    }

    // No version service reachable: the about window, opened from the toolbar,
    // keeps its "Unable to detect" line and does not claim "up to date".
    void unreachableServiceIsNotUpToDate()
    {
        Session session;
        changeSettings().developerSite =
            QStringLiteral("http://127.0.0.1:%1").arg(testing::LoopbackServer::closedPort());
        maincalc& calculator = session.calculator();
        QTRY_COMPARE(calculator.newsdisplay->text(), newsFailure);
        QTRY_VERIFY(!calculator.versioncheck->busy());

        const QWidget* aboutItem = calculator.toolBar()->widgetForAction(calculator.about_menubar->action());
        const QPoint at = aboutItem->mapToGlobal(aboutItem->rect().center());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(fw::existing<aboutMac>());
        aboutMac& about = *fw::existing<aboutMac>();
        QVERIFY(QTest::qWaitForWindowExposed(about.topLevel()));
        QCOMPARE(titleBar(about.topLevel()), QStringLiteral("About Ombrelux"));
        session.program.clock.advance(600); // the about window reads the check's outcome
        QCOMPARE(about.updatedisplay->text(), aboutUnknown);
        session.program.clock.advance(5000);
        QCOMPARE(about.updatedisplay->text(), aboutUnknown);
        screenshot("unreachable-about.png");
    }

    // A 404 page for every version file: the news says it failed, and Check for
    // Updates (Ctrl+U) names the 404; nothing of the page is shown.
    void errorPageIsAFailure()
    {
        Session session;
        for (const QByteArray& path : {statusPath, newsPath, textPath})
            session.site.on(path, Answer::page(404, notFoundPage));
        maincalc& calculator = session.calculator();
        QTRY_COMPARE(calculator.newsdisplay->text(), newsFailure);
        QTRY_VERIFY(!calculator.versioncheck->busy());
        QCOMPARE(calculator.width(), 426); // no update panel

        pressKeys(calculator, QStringLiteral("ctrl+u"));
        const auto [heading, text] = alertShown();
        QCOMPARE(heading, QStringLiteral("ERROR"));
        QVERIFY2(text.startsWith(QStringLiteral("Unable to check for updates. Error code: 404 please send this code "
                                                "to me immediatly!")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("Ombrelux guesses: No Idea!")));
        screenshot("error-page-alert.png");
        for (const QString& shown : {text, shownIn(*calculator.newsdisplay), calculator.title()})
            QVERIFY2(!shown.contains(u"Not Found") && !shown.contains(u"<html>"), qPrintable(shown));
    }

    // A service that takes the connections and never answers: 30 s on the
    // program's clock later the news says it failed, and Check for Updates says
    // it could not check.
    void silentServiceFailsAfterThirtySeconds()
    {
        Session session;
        session.site.on(statusPath, Answer::silent());
        session.site.on(newsPath, Answer::silent());
        maincalc& calculator = session.calculator();
        QTRY_COMPARE(session.site.requests().size(), 2);

        session.program.clock.advance(fw::HttpStallTimeout - 1);
        QCOMPARE(calculator.newsdisplay->text(), calculator.errorblocked->text()); // still waiting
        session.program.clock.advance(1);
        QTRY_COMPARE(calculator.newsdisplay->text(), newsFailure);
        QTRY_COMPARE(session.site.openConnections(), 0);

        pressKeys(calculator, QStringLiteral("ctrl+u"));
        const auto [heading, text] = alertShown();
        QCOMPARE(heading, QStringLiteral("ERROR"));
        QVERIFY2(
            text.startsWith(QStringLiteral("Unable to check for updates. Error code: %1 ").arg(fw::HttpError::Stalled)),
            qPrintable(text));
        screenshot("silent-service-alert.png");
    }

    // One line of a whole MiB as the news, the update text and the update
    // details: the windows keep taking clicks at once, the fields and the
    // updater's title bar show a bounded part.
    void hugeLineKeepsTheWindowResponsive()
    {
        Session session;
        const QByteArray huge(fw::HttpBodyLimit, 'd');
        const QString bounded = QString(fw::ShownLineLimit, u'd') + u'\u2026';
        session.site.on(statusPath, Answer::page(200, "yesupdate"));
        session.site.on(textPath, Answer::page(200, huge).held());
        session.site.on(newsPath, Answer::page(200, huge).held());
        session.site.on(detailsPath, Answer::page(200, huge).held());
        maincalc& calculator = session.calculator();
        QTRY_COMPARE(calculator.width(), 575);
        QTRY_COMPARE(session.site.heldCount(), 2);

        // The news and the update text arrive; "Get Update" is clicked right after.
        StallMeter onArrival;
        session.site.release();
        QTRY_COMPARE(calculator.newsdisplay->text().size(), huge.size());
        QTRY_COMPARE(calculator.updatetext->text().size(), huge.size());
        QVERIFY(xdotool(clickOn(*calculator.PushButton1)));
        QTRY_VERIFY(fw::existing<versionupdate>());
        const qint64 stallOnArrival = onArrival.longest();
        QCOMPARE(shownIn(*calculator.newsdisplay), bounded);
        QCOMPARE(shownIn(*calculator.updatetext), bounded);

        // The details arrive in the open updater; its close icon is clicked after.
        versionupdate& updater = *fw::existing<versionupdate>();
        QVERIFY(QTest::qWaitForWindowExposed(updater.topLevel()));
        QTRY_COMPARE(session.site.heldCount(), 1);
        StallMeter inUpdater;
        session.site.release();
        QTRY_COMPARE(updater.updatedetails->text().size(), huge.size());
        QString shownTitle;
        QTRY_VERIFY((shownTitle = titleBar(updater.topLevel())).startsWith(u"Updater - ddd"));
        QVERIFY2(shownTitle.size() <= 201 && shownTitle.endsWith(u'\u2026'), qPrintable(shownTitle.left(300)));
        QCOMPARE(shownIn(*updater.updatedetails), bounded);
        const qint64 stallInUpdater = inUpdater.longest();
        screenshot("huge-line-updater.png");
        QElapsedTimer toClose;
        toClose.start();
        QVERIFY(xdotool(clickOn(*updater.BevelButton1)));
        QTRY_VERIFY(!fw::existing<versionupdate>());
        const qint64 closing = toClose.elapsed();

        qInfo("longest event-loop stall: %lld ms as the news and update text came, %lld ms as the details came; "
              "close icon clicked to updater closed: %lld ms",
              stallOnArrival, stallInUpdater, closing);
        for (qint64 stall : {stallOnArrival, stallInUpdater})
            QVERIFY2(stall < 2000, qPrintable(QStringLiteral("the event loop stalled %1 ms").arg(stall)));
    }

    // Save Settings with a folder where the preferences file goes: the user
    // name is told as not saved; the password goes to the keyring, or, with
    // none, is told as not saved and is found in no file.
    void failedSaveIsTold()
    {
        Session session;
        fw::SecretServiceStore keyring(QStringLiteral("Ombrelux"));
        fw::platform().credentials = &keyring;
        session.calculator();
        prefswindow& prefs = fw::ref<prefswindow>();
        prefs.PushButton9->setVisible(true); // as the Preferences command shows it
        prefs.Show();
        QVERIFY(QTest::qWaitForWindowExposed(prefs.topLevel()));
        const QString prefsFile = session.program.configFolder() + QStringLiteral("/Ombrelux.prefs");
        QFile::remove(prefsFile);
        QVERIFY(QDir().mkpath(prefsFile));

        auto* tabs = prefs.TabPanel1->widget()->findChild<QTabBar*>();
        const QPoint twitterTab = tabs->mapToGlobal(tabs->tabRect(2).center());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(twitterTab.x()), QString::number(twitterTab.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(prefs.TabPanel1->value(), 2);
        QVERIFY(xdotool(clickOn(*prefs.PushButton9)));
        QTRY_VERIFY(!prefs.PushButton9->visible());
        const QString password = QStringLiteral("n0t in clear");
        QVERIFY(clickThenKeys(*prefs.twitterUsername, {"key", "ctrl+a", "type", "arena_team"}));
        QTRY_COMPARE(prefs.twitterUsername->text(), QStringLiteral("arena_team"));
        QVERIFY(clickThenKeys(*prefs.twitterPassword, {"key", "ctrl+a", "type", password}));
        QTRY_COMPARE(prefs.twitterPassword->text(), password);
        QVERIFY(xdotool(clickOn(*prefs.PushButton8)));

        const auto [heading, text] = alertShown();
        QCOMPARE(heading, QStringLiteral("Not saved"));
        QVERIFY2(text.contains(u"Your Twitter user name was not saved: the preferences file cannot be written."),
                 qPrintable(text));
        const QString passwordTold = QStringLiteral("Your Twitter password was not saved: the desktop keyring is "
                                                    "missing, locked or did not answer. It was not written anywhere "
                                                    "else.");
        QCOMPARE(text.contains(passwordTold), !keyringRuns());
        screenshot(keyringRuns() ? "not-saved-alert.png" : "not-saved-alert-nokeyring.png");
        QVERIFY(prefs.PushButton8->bold()); // still unsaved
        QCOMPARE(testing::readNow(keyring, QStringLiteral("twitterAccountPassword")).value,
                 keyringRuns() ? password : QString());
        QVERIFY(QFileInfo(prefsFile).isDir());
        QCOMPARE(testing::filesHolding(QFileInfo(session.program.configFolder()).path(), password.toUtf8()), QStringList());
    }
};

QTEST_MAIN(UserFaultsTest)
#include "userrun_faults_x11.moc"
