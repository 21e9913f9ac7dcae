/*
 * Tests the calculator window's update check and news download against a loopback HTTP server,
 * with the window's timers driven by the program's manual clock. Each test builds a
 * testing::Program and registers answers per path on the server. It then points the developer site
 * at the server through useSite before fw::ref creates the window, so the window's requests reach
 * that server. The paths helper gives the order of the requests the server received, while the
 * alert and about-window helpers read what the menu commands report. Cases cover which bodies
 * offer an update, the delay text, refused, error-status and stalled requests, and oversized
 * answers.
 */
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "app/ombrelux2.h"
#include "core/preferencesfile.h"
#include "app/startup.h"
#include "fixture.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "framework/http.h"
#include "windows/prefswindow.h"
#include "windows/aboutMac.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace {

using namespace testing::versionsite;

// Expected status-line text once the news has arrived, compared in slowNews after the held answer
// is released.
const QString newsContacted = QStringLiteral("Ombrelux has contacted a server via the internet. Reason: To get news");

// The paths the server was asked for, in order.
QByteArrayList paths(const testing::LoopbackServer& server)
{
    QByteArrayList asked;
    // A request line such as "GET /files/version/2.5.01/news.txt HTTP/1.1" splits on spaces into
    // method, path and protocol, so field 1 is the path; value(1) yields an empty array for a line
    // without a space instead of failing.
    for (const QByteArray& request : server.requests())
        asked << request.split(' ').value(1);
    return asked;
}

// Status defaults to 200, so most answers are ordinary pages and only the error tests pass a
// status.
testing::Answer page(const QByteArray& body, int status = 200) { return testing::Answer::page(status, body); }

// Must run before the window is created so that its requests go to the given address.
void useSite(const QString& address) { changeSettings().developerSite = address; }

// Both helpers return a null string when no alert is open, so a missing alert fails the comparison
// instead of dereferencing null.
QString alertHeading() { return fw::existing<noticealert>() ? fw::existing<noticealert>()->alerttitle->text() : QString(); }
QString alertText() { return fw::existing<noticealert>() ? fw::existing<noticealert>()->alerttext->text() : QString(); }

const QString aboutUnknown = QStringLiteral("Unable to detect if an update is available");

// The about window's update line as it reads 600 ms after the window opens.
QString aboutLine(testing::Program& program)
{
    // An about window left from an earlier call is closed first, so the line read below belongs to
    // a window opened now.
    if (aboutMac* old = fw::existing<aboutMac>())
        old->Close();
    startup::app()->chooseMenuItem(QStringLiteral("aboutus"));
    // This 600 ms also moves every other timer, which is why silentServiceTimesOut subtracts it
    // from its stall arithmetic.
    program.clock.advance(600);
    return fw::existing<aboutMac>() ? fw::existing<aboutMac>()->updatedisplay->text() : QString();
}

} // namespace

// The update check and the news of the calculator window against a version
// server on loopback, with the window's timers on the manual clock.
class UpdatesTest : public QObject {
    Q_OBJECT

private slots:
    // The ignore column is the stored ignoreupdates value, with empty meaning nothing stored.
    // Width is 575 only when an update is offered and not ignored, and 426 otherwise.
    void updateStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ignore");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("width");
        QTest::newRow("yesupdate") << 200 << QByteArray("yesupdate") << "" << true << 575;
        QTest::newRow("yesupdate, ignore no") << 200 << QByteArray("yesupdate") << "no" << true << 575;
        QTest::newRow("yesupdate, ignored") << 200 << QByteArray("yesupdate") << "yes" << true << 426;
        // Only the exact body "yesupdate" offers an update: a trailing line break or blank makes
        // the status a plain non-offer.
        QTest::newRow("line break after") << 200 << QByteArray("yesupdate\n") << "" << false << 426;
        QTest::newRow("blank after") << 200 << QByteArray("yesupdate ") << "" << false << 426;
        QTest::newRow("noupdate") << 200 << QByteArray("noupdate") << "" << false << 426;
        QTest::newRow("empty") << 200 << QByteArray() << "" << false << 426;
    }
    void updateStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, ignore);
        QFETCH(bool, offered);
        QFETCH(int, width);
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, page(body, status));
        server.on(textPath, page("Version 2.6 is out.\nGet it now!"));
        server.on(newsPath, page("news"));
        useSite(server.url());
        // Stored before the window exists, so the first check already sees the preference.
        if (!ignore.isEmpty())
            QVERIFY(PreferencesFile::PutPreff(QStringLiteral("ignoreupdates"), ignore));

        maincalc& w = fw::ref<maincalc>();
        // The status field holds the body unchanged, including trailing characters and the empty
        // body.
        QTRY_COMPARE(w.updatestatus->text(), QString::fromUtf8(body));
        QTRY_COMPARE(w.newsdisplay->text(), QStringLiteral("news"));
        if (offered)
            QTRY_COMPARE(w.updatetext->text(), QStringLiteral("Version 2.6 is out.\nGet it now!"));
        // Status is asked first and news second; the update text is fetched afterwards, and only
        // when an update is offered.
        QCOMPARE(paths(server).mid(0, 2), (QByteArrayList{statusPath, newsPath}));
        QCOMPARE(paths(server).contains(textPath), offered);
        QCOMPARE(w.importantupdatedis->visible(), offered);
        // The "ignored" row shows the offer (importantupdatedis visible) while keeping the narrow
        // 426 width.
        QCOMPARE(w.width(), width);
        QCOMPARE(w.content()->width(), width);
        QVERIFY(!w.unabletocheck->visible());
        prefswindow* prefs = fw::existing<prefswindow>();
        QVERIFY(prefs);
        // The preferences checkbox is set only for an offered update with "yes" stored, so "no"
        // and non-offers leave it false.
        QCOMPARE(prefs->updateignore->value(), offered && ignore == u"yes");
        // Without an offer the update text keeps the placeholder instead of any downloaded text.
        if (!offered)
            QCOMPARE(w.updatetext->text(), QStringLiteral("There may be an update available. Click below"));
    }

    void headingBlinksUntilIgnored()
    {
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, page("yesupdate"));
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.width(), 575);

        QVERIFY(w.updateavailbletext->visible());
        // The heading starts visible and flips every 500 ms, so the ticks read hidden, shown,
        // hidden, shown.
        for (bool shown : {false, true, false, true}) {
            program.clock.advance(500);
            QCOMPARE(w.updateavailbletext->visible(), shown);
        }

        // Ignoring narrows the window back to 426, stops the blink timer and writes the event
        // line, but keeps the offer panel.
        w.PushButton2->Push();
        QCOMPARE(w.width(), 426);
        QCOMPARE(w.StaticText1->text(), QStringLiteral("EVENT: Update Ignored"));
        QCOMPARE(w.updatetextflash->mode(), 0);
        QVERIFY(w.importantupdatedis->visible()); // still offered, as the menu command reads it
        program.clock.advance(1500); // three ticks: a blink still running would leave the heading hidden
        QVERIFY(w.updateavailbletext->visible());

        // Nothing was stored: a new window asks again and widens again.
        w.PushButton3->Push();
        maincalc& fresh = *fw::existing<maincalc>();
        QTRY_COMPARE(fresh.width(), 575);
        // One status request from the first window and one from the window that PushButton3
        // opened.
        QCOMPARE(paths(server).count(statusPath), 2);
    }

    void versionIsReadForEachRequest()
    {
        testing::Program program;
        testing::LoopbackServer server;
        const QByteArray other("/files/version/9.9.99/");
        // The held status answer keeps the first check in flight while the version field is
        // changed underneath it.
        server.on(statusPath, page("yesupdate").held());
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(server.heldCount(), 1);
        fw::existing<prefswindow>()->currentversion->setText(QStringLiteral("9.9.99"));
        server.release();
        // The text request, made after the release, uses the new version: "/files/version/9.9.99/"
        // + "updatetext.txt".
        QTRY_VERIFY(paths(server).contains(other + "updatetext.txt"));
        w.PushButton3->Push();
        QTRY_VERIFY(paths(server).contains(other + "news.txt"));
        QVERIFY(paths(server).contains(other + "updatestatus.txt"));
    }

    void noServer()
    {
        testing::Program program; // its site refuses every connection
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.newsdisplay->text(), newsFailure);
        QTRY_VERIFY(w.unabletocheck->visible());
        // The number shown is the framework's refusal code, not an HTTP status.
        QCOMPARE(w.unabletocheck->text(), QString::number(fw::HttpError::Refused));
        QCOMPARE(w.newstimeout->mode(), 0);
        QCOMPARE(w.width(), 426);
        QVERIFY(!w.importantupdatedis->visible());
        // The status field keeps its layout text because no body ever arrived.
        QCOMPARE(w.updatestatus->text(), QStringLiteral("Untitled"));
        // Twice the 8000 ms news delay seen in slowNews.
        program.clock.advance(16000);
        QCOMPARE(w.newsdisplay->text(), newsFailure); // the delay text comes no more
    }

    void slowNews()
    {
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, page("noupdate"));
        server.on(newsPath, page("Line one\r\nLine two\n").held());
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        int writes = 0;
        w.newsdisplay->onTextChange = [&writes] { ++writes; };
        // Captured so the check at 7999 ms can prove that nothing replaced the layout text before
        // the delay.
        const QString layoutNews = w.newsdisplay->text();
        QTRY_COMPARE(server.heldCount(), 1);

        program.clock.advance(7999);
        QCOMPARE(w.newsdisplay->text(), layoutNews);
        // At exactly 8000 ms without news, the field takes the text of the errorblocked holder.
        program.clock.advance(1);
        QCOMPARE(w.newsdisplay->text(), w.errorblocked->text());
        QVERIFY(w.newsdisplay->text().startsWith(u"Ombrelux needs your attention!"));
        program.clock.advance(8000);
        // Two writes by 16000 ms: the delay text at 8000 and one more write while the news is
        // still held.
        QCOMPARE(writes, 2);
        program.clock.advance(4000);

        server.release();
        // The news is shown verbatim, keeping both the "\r\n" and the trailing "\n".
        QTRY_COMPARE(w.newsdisplay->text(), QStringLiteral("Line one\r\nLine two\n"));
        QCOMPARE(w.StaticText1->text(), newsContacted);
        // Arrival stops the delay timer, so the 16000 ms that follow leave the news in place.
        QCOMPARE(w.newstimeout->mode(), 0);
        program.clock.advance(16000);
        QCOMPARE(w.newsdisplay->text(), QStringLiteral("Line one\r\nLine two\n"));
    }

    void newsFailsAfterTheDelayText()
    {
        testing::Program program;
        testing::LoopbackServer server;
        // Qt sends a request again when the connection closed before any answer.
        server.on(newsPath, {testing::Answer::closeAtOnce().held(), testing::Answer::closeAtOnce()});
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(server.heldCount(), 1);
        program.clock.advance(8000);
        QCOMPARE(w.newsdisplay->text(), w.errorblocked->text());
        server.release(); // closes without an answer
        // The failure text replaces the delay text that was already shown.
        QTRY_COMPARE(w.newsdisplay->text(), newsFailure);
        program.clock.advance(8000);
        QCOMPARE(w.newsdisplay->text(), newsFailure);
    }

    void errorStatusIsAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404 page") << 404 << QByteArray("<html><body>404 Not Found</body></html>");
        // The status code decides: even the exact offering body counts as a failure on a 404.
        QTest::newRow("yesupdate on a 404") << 404 << QByteArray("yesupdate");
        QTest::newRow("500 page") << 500 << QByteArray("<html>Internal error</html>");
    }

    // An error page is neither the update status nor the news: the check failed
    // with the status as its code, as Check for Updates and the about window tell.
    void errorStatusIsAFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, page(body, status));
        server.on(newsPath, page(body, status));
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.newsdisplay->text(), newsFailure);
        QTRY_VERIFY(w.unabletocheck->visible());
        // Here the code shown is the HTTP status itself, e.g. "404".
        QCOMPARE(w.unabletocheck->text(), QString::number(status));
        QCOMPARE(w.updatestatus->text(), QStringLiteral("Untitled"));
        QVERIFY(!w.importantupdatedis->visible());
        QCOMPARE(w.width(), 426);
        // A failed status never leads to the update text request.
        QVERIFY(!paths(server).contains(textPath));

        startup::app()->chooseMenuItem(QStringLiteral("Checkupdates"));
        QCOMPARE(alertHeading(), QStringLiteral("ERROR"));
        // The message must begin with the code followed by a space; the full text is printed on
        // failure.
        QVERIFY2(alertText().startsWith(QStringLiteral("Unable to check for updates. Error code: %1 ").arg(status)),
                 qPrintable(alertText()));
        QCOMPARE(aboutLine(program), aboutUnknown);
    }

    // A service that takes the connection and never answers: after 30 s without
    // progress both requests fail, so the news says so and the check reports it.
    void silentServiceTimesOut()
    {
        testing::Program program;
        testing::LoopbackServer server;
        server.on(statusPath, testing::Answer::silent());
        server.on(newsPath, testing::Answer::silent());
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        // Both requests must have reached the server before the clock moves, so the stall timing
        // counts from them.
        QTRY_COMPARE(server.requests().size(), 2);

        program.clock.advance(8000);
        QCOMPARE(w.newsdisplay->text(), w.errorblocked->text());
        // Calling aboutLine advances the clock by a further 600 ms, which the next step accounts
        // for.
        QCOMPARE(aboutLine(program), aboutUnknown); // not finished: not "up to date"
        // Total elapsed time is 8000 + 600 + this step, so the clock stops 1 ms short of the stall
        // timeout. For a 30000 ms timeout the step is 21399, leaving the clock at 29999.
        program.clock.advance(fw::HttpStallTimeout - 8000 - 600 - 1);
        QVERIFY(!w.unabletocheck->visible());

        // Reaching the timeout fails both requests at once: news shows the failure and the check
        // shows the stall code.
        program.clock.advance(1);
        QCOMPARE(w.newsdisplay->text(), newsFailure);
        QVERIFY(w.unabletocheck->visible());
        QCOMPARE(w.unabletocheck->text(), QString::number(fw::HttpError::Stalled));
        // The stalled requests must also close their connections to the silent server.
        QTRY_COMPARE(server.openConnections(), 0);
        startup::app()->chooseMenuItem(QStringLiteral("Checkupdates"));
        QCOMPARE(alertHeading(), QStringLiteral("ERROR"));
        QVERIFY2(alertText().startsWith(QStringLiteral("Unable to check for updates. Error code: 109 ")),
                 qPrintable(alertText()));
        QCOMPARE(aboutLine(program), aboutUnknown);
    }

    // Answers on one line of a whole MiB: the fields keep the text and show a
    // bounded part of it, so the window lays them out at once.
    void oneHugeLineIsShownBounded()
    {
        testing::Program program;
        testing::LoopbackServer server;
        // A single line exactly as long as the body limit, with no line break to split it.
        const QByteArray huge(fw::HttpBodyLimit, 'n');
        server.on(statusPath, page("yesupdate"));
        server.on(textPath, page(huge));
        server.on(newsPath, page(huge));
        useSite(server.url());
        maincalc& w = fw::ref<maincalc>();
        // The fields keep the whole text, so text() returns every byte.
        QTRY_COMPARE(w.newsdisplay->text().size(), huge.size());
        QTRY_COMPARE(w.updatetext->text().size(), huge.size());
        for (fw::EditField* field : {w.newsdisplay, w.updatetext}) {
            const QString shown = static_cast<QPlainTextEdit*>(field->widget())->toPlainText();
            // On screen only ShownLineLimit characters appear, followed by one ellipsis.
            QCOMPARE(shown, QString(fw::ShownLineLimit, u'n') + u'\u2026');
        }
        // Forces a paint of the window while it holds both oversized fields.
        w.topLevel()->repaint();
    }
};

QTEST_MAIN(UpdatesTest)
#include "tst_updates.moc"
