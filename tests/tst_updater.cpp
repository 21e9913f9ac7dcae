/*
 * Tests the updater window and the update instructions window against a loopback HTTP server that
 * serves as the developer site. Each test builds a VersionSite, whose server answers the three
 * version files, then opens the updater with getUpdate, which pushes the calculator's button.
 * Tests then poll with QTRY_ macros until answers are handled and check texts, visibility and
 * window flags. Held answers let a test decide which reply arrives first, and releasing them
 * delivers the rest. runLoopAndClick runs the real event loop so the instructions' button can end
 * the program, and the addresses the browser was given are read back from
 * site.program.browser.addresses.
 */
#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "fixture.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "windows/prefswindow.h"
#include "windows/updateinstructions.h"
#include "windows/versionupdate.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

using testing::Answer;
using testing::LoopbackServer;

// Registers Answer with the meta-type system; without it QTest cannot use it as a data column type
// in hostileAnswers_data.
Q_DECLARE_METATYPE(testing::Answer)

namespace {

using testing::versionsite::detailsPath;
// Together with detailsPath, these are the three files an opened updater requests, one request
// each.
const QByteArray addressPath = "/files/version/macurl.txt";
const QByteArray pcPath = "/files/version/pcurl.txt";

// The design text of the details field before any answer arrives; lines are separated by \r, and
// the first test pins its length at 92 characters.
const QString waitingText = QStringLiteral("Retrieving update details...\r\r\r[Internet Connection Required to update]"
                                           "\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r'\r\r\r\r\r");
// A version line, then notes after a \r; in the title bar the \r is expected to show as a space.
const QString details = QStringLiteral("2.6.0\rNew: the 5v5 formula for season 9.");
const QString productSite = QStringLiteral("http://www.ombrelux.example");

// The updater's requests and its failure message ("Please visit <site>/desktop") follow this
// setting, as the tests check.
void useSite(const QString& address) { changeSettings().developerSite = address; }

// The program with its developer site on a loopback server that knows the three
// version files. The server comes first, so the windows go before it does.
struct VersionSite {
    LoopbackServer server;
    testing::Program program;
    // Safe to use server here because it is declared, and so initialised, before this member.
    QString download = server.url(QStringLiteral("/downloads/Ombrelux-2.6.0.zip"));

    VersionSite()
    {
        // Settings are changed after program is constructed, so they only affect windows opened
        // later; tests call on() again for a path to give it a different answer, such as a held
        // one.
        useSite(server.url());
        changeSettings().productSite = productSite;
        server.on(detailsPath, Answer::page(200, details.toUtf8()));
        server.on(addressPath, Answer::page(200, download.toUtf8()));
        server.on(pcPath, Answer::page(200, "http://127.0.0.1/pc.zip"));
    }

    // How many requests for that path the server has had.
    int asked(const QByteArray& path) const
    {
        // The trailing space makes the match exact: for path "/a", "GET /a HTTP/1.1" counts but
        // "GET /ab HTTP/1.1" does not.
        const QByteArray line = "GET " + path + " ";
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&](const QByteArray& request) { return request.startsWith(line); }));
    }
    // Tests expect 3 here to show that each file was asked for exactly once, with no retries.
    int askedAll() const { return asked(detailsPath) + asked(addressPath) + asked(pcPath); }
};

// The updater as the user opens it: "Get Update" on the calculator window.
versionupdate& getUpdate()
{
    // Pushing the button is what opens the updater; fw::existing then finds the window it created.
    fw::ref<maincalc>().PushButton1->Push();
    versionupdate* updater = fw::existing<versionupdate>();
    if (!updater)
        QTest::qFail("the updater did not open", __FILE__, __LINE__);
    return *updater;
}

// A failed QCOMPARE here returns only from this helper, but the failure is still recorded for the
// calling test.
void expectDesignTexts(const versionupdate& w)
{
    QCOMPARE(w.title(), QStringLiteral("Updater - UnknownPatch"));
    QCOMPARE(w.StaticText1->text(), QStringLiteral("Updater 3.0 - "));
    QCOMPARE(w.updatedetails->text(), waitingText);
    QVERIFY(w.updatedetails->italic());
    QCOMPARE(w.macurl->text(), QStringLiteral("Untitled"));
    QVERIFY(!w.PushButton1->visible());
}

// Runs the event loop as the program does, pushing the button from inside it; the loop's exit status.
int runLoopAndClick(fw::Control& button)
{
    // The zero-delay timer queues the click so it runs inside exec(); the click is expected to
    // quit the program with status 0.
    QTimer::singleShot(0, [&button] { testing::click(button); });
    // If nothing ends the loop within 10 seconds, the guard exits with 99, which fails the
    // caller's comparison against 0 instead of hanging; it is local, so it cannot fire in a later
    // test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    return QApplication::exec();
}

} // namespace

// The updater and the update instructions against a loopback developer site.
class UpdaterTest : public QObject {
    Q_OBJECT

private slots:
    // All three answers are held, so the window's opening state can be checked with every request
    // still in flight.
    void freshUpdaterAsksThreeTimesAndHidesPreferences()
    {
        VersionSite site;
        site.server.on(detailsPath, Answer::page(200, details.toUtf8()).held());
        site.server.on(addressPath, Answer::page(200, site.download.toUtf8()).held());
        site.server.on(pcPath, Answer::page(200, "pc").held());
        fw::ref<maincalc>();
        fw::ref<prefswindow>().setVisible(true);

        versionupdate& w = getUpdate();
        QVERIFY(w.visible());
        QCOMPARE(fw::ref<maincalc>().StaticText1->text(), QStringLiteral("EVENT: Loaded Updater"));
        QVERIFY(!fw::ref<prefswindow>().visible());
        QCOMPARE(w.width(), 487);
        QCOMPARE(w.height(), 446);
        // Pins the literal so an accidental edit to the design text shows up here rather than as a
        // confusing mismatch later.
        QCOMPARE(waitingText.size(), 92);
        expectDesignTexts(w);

        // A floating window with a minimise button and no close box, in the middle of the screen.
        const Qt::WindowFlags flags = w.topLevel()->windowFlags();
        // WindowType_Mask strips the hint bits and leaves only the type; Tool is a floating tool
        // window.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allows for frame and rounding: an offset of (15, 10) has a Manhattan length of 25 and
        // passes.
        QVERIFY((w.topLevel()->geometry().center() - centre).manhattanLength() < 40);
        // The close icon is its picture alone; the download button's picture fills it behind the caption.
        QCOMPARE(w.BevelButton1->bevel(), fw::Bevel::None);
        QVERIFY(w.BevelButton1->icon());
        QCOMPARE(w.BevelButton2->bevel(), fw::Bevel::RoundedPicture);
        QVERIFY(w.BevelButton2->icon());
        QCOMPARE(w.BevelButton2->caption(), QStringLiteral("Download Update"));

        // Waits until all three requests have reached the server and are being held.
        QTRY_COMPARE(site.server.heldCount(), 3);
        QCOMPARE(site.askedAll(), 3);
        QCOMPARE(site.asked(detailsPath), 1);
        QCOMPARE(site.asked(addressPath), 1);
        QCOMPARE(site.asked(pcPath), 1);
        expectDesignTexts(w); // nothing changes while the answers wait
    }

    void detailsArrive_data()
    {
        QTest::addColumn<QByteArray>("first"); // the path answered first; the others wait for it
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("titleBar"); // the title as the title bar shows it
        // The \r of details appears as a space in the title bar.
        const QString shown = QStringLiteral("Updater - 2.6.0 New: the 5v5 formula for season 9.");
        QTest::newRow("details first") << detailsPath << 200 << details << shown;
        QTest::newRow("address first") << addressPath << 200 << details << shown;
        QTest::newRow("pc address first") << pcPath << 200 << details << shown;
        // "[*]" is Qt's placeholder for the modified marker in window titles; this row expects it
        // to appear unchanged.
        QTest::newRow("Qt's title placeholder shown as written")
            << detailsPath << 200 << QStringLiteral("Fixes [*] and [*][*]")
            << QStringLiteral("Updater - Fixes [*] and [*][*]");
    }

    // One path is answered at once and the other two are held, so each row checks what a single
    // early answer changes before the rest arrive.
    void detailsArrive()
    {
        QFETCH(QByteArray, first);
        QFETCH(int, status);
        QFETCH(QString, body);
        VersionSite site;
        for (const QByteArray& path : {detailsPath, addressPath, pcPath}) {
            const QByteArray answered = path == detailsPath ? body.toUtf8()
                                        : path == addressPath ? site.download.toUtf8()
                                                              : QByteArray("pc");
            // Only the details answer takes the row's status; the address answers are always 200.
            const Answer answer = Answer::page(path == detailsPath ? status : 200, answered);
            site.server.on(path, path == first ? answer : answer.held());
        }
        versionupdate& w = getUpdate();

        // Two held requests means the other two have been sent and are waiting.
        QTRY_COMPARE(site.server.heldCount(), 2);
        // Picks the request that matches the answered path and waits until it is no longer busy,
        // so its answer has been handled before the checks below.
        QTRY_VERIFY(!(first == detailsPath ? w.getupdatedetails : first == addressPath ? w.getmacurl : w.getpcurl)
                         ->busy());
        if (first != detailsPath) { // the details are still to come
            QCOMPARE(w.updatedetails->text(), waitingText);
            QCOMPARE(w.title(), QStringLiteral("Updater - UnknownPatch"));
            QVERIFY(w.updatedetails->italic());
        }
        // The address appears as soon as it arrives, without waiting for the details.
        if (first == addressPath)
            QCOMPARE(w.macurl->text(), site.download);
        // Lets both held answers go.
        site.server.release();

        QTRY_COMPARE(w.macurl->text(), site.download);
        QTRY_COMPARE(w.updatedetails->text(), body);
        QCOMPARE(w.title(), QStringLiteral("Updater - ") + body);
        // QTEST compares against the current row's "titleBar" column.
        QTEST(w.topLevel()->windowHandle()->title(), "titleBar");
        QCOMPARE(w.StaticText1->text(), QStringLiteral("Updater 3.0 - ") + body);
        QVERIFY(!w.updatedetails->italic());
        QVERIFY(w.updatedetails->visible());
        QVERIFY(!w.PushButton1->visible());
        QCOMPARE(site.askedAll(), 3);
    }

    void hostileAnswers_data()
    {
        QTest::addColumn<Answer>("answer"); // for both the details and the download address
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("404 page") << Answer::page(404, "<h1>Not Found</h1>");
        QTest::newRow("500 page") << Answer::page(500, "<h1>Internal Server Error</h1>");
        // Content-Length promises 60 bytes, but only the 22-byte address follows before the
        // connection is reset.
        QTest::newRow("cut short by a reset")
            << Answer::resetAfter("HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\nhttp://127.0.0.1/Ombre");
        // The chunk size 16 is hex, so 22 bytes, and the chunk is complete, but the final
        // zero-size chunk never comes.
        QTest::newRow("chunks cut off") << Answer::raw(chunked + "16\r\nhttp://127.0.0.1/Ombre\r\n");
        // qCompress prepends a 4-byte length; mid(4) drops it and leaves a zlib stream. Spaces
        // compress to almost nothing, yet inflate to four times the body limit.
        QTest::newRow("compressed, inflating past the limit")
            << Answer::page(200, qCompress(QByteArray(4 * fw::HttpBodyLimit, ' '), 9).mid(4),
                            {"Content-Encoding: deflate"});
        QTest::newRow("header lines past the limit")
            << Answer::page(200, "http://127.0.0.1/Ombrelux.zip", {"X-Filler: " + QByteArray(fw::HttpHeaderLimit, 'h')});
    }

    // What the client refuses is shown as a failed request and is never opened.
    void hostileAnswers()
    {
        QFETCH(Answer, answer);
        VersionSite site;
        // The pc address keeps VersionSite's default answer.
        site.server.on(detailsPath, answer);
        site.server.on(addressPath, answer);
        versionupdate& w = getUpdate();

        // The button appearing is the sign that the details request failed.
        QTRY_VERIFY(w.PushButton1->visible());
        QCOMPARE(w.updatedetails->text(), QStringLiteral("Unable to connect. Please visit ") + site.server.url() +
                                              QStringLiteral("/desktop or relaunch the application to try again."));
        QCOMPARE(w.title(), QStringLiteral("Updater - UnknownPatch"));
        QCOMPARE(w.StaticText1->text(), QStringLiteral("Updater 3.0 - "));
        QTRY_VERIFY(!w.getmacurl->busy());
        // A failed address leaves the field at its design text.
        QCOMPARE(w.macurl->text(), QStringLiteral("Untitled"));

        testing::click(*w.BevelButton2);
        auto* instructions = fw::existing<updateinstructions>();
        QVERIFY(instructions);
        // The instructions get "Untitled", which the browser must not be given; the program still
        // ends with 0.
        QCOMPARE(runLoopAndClick(*instructions->PushButton1), 0);
        QVERIFY(site.program.browser.addresses.isEmpty());
    }

    void addressInWhiteSpace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("line break") << QByteArray() << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("blanks and tabs around") << QByteArray(" \t") << QByteArray("\t \r\n\n");
    }

    // An address file ending in a line break opens; the browser gets the address alone.
    void addressInWhiteSpace()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        VersionSite site;
        const QByteArray body = before + site.download.toUtf8() + after;
        site.server.on(addressPath, Answer::page(200, body));
        versionupdate& w = getUpdate();
        // The field shows the body exactly, whitespace included; only the browser gets the trimmed
        // address.
        QTRY_COMPARE(w.macurl->text(), QString::fromUtf8(body));

        testing::click(*w.BevelButton2);
        auto* instructions = fw::existing<updateinstructions>();
        QVERIFY(instructions);
        QCOMPARE(runLoopAndClick(*instructions->PushButton1), 0);
        QCOMPARE(site.program.browser.addresses, QStringList{site.download});
    }

    // Details of a whole MiB on one line: the title bar, the heading and the
    // field each show a bounded part; the texts themselves are kept.
    void oneHugeLineOfDetails()
    {
        VersionSite site;
        // The body is exactly at the limit, so it is accepted, unlike the compressed row that
        // inflates past it.
        const QByteArray huge(fw::HttpBodyLimit, 'd');
        site.server.on(detailsPath, Answer::page(200, huge));
        versionupdate& w = getUpdate();
        QTRY_COMPARE(w.updatedetails->text().size(), huge.size());
        // 10 is the length of the "Updater - " prefix.
        QCOMPARE(w.title().size(), huge.size() + 10);
        const QString titleBar = w.topLevel()->windowHandle()->title();
        // The title bar is cut to at most 201 characters and ends with an ellipsis, U+2026.
        QVERIFY2(titleBar.size() <= 201 && titleBar.startsWith(u"Updater - ddd") && titleBar.endsWith(u'\u2026'),
                 qPrintable(titleBar.left(300)));
        // The field shows ShownLineLimit characters plus an ellipsis, while text() above still
        // returns the whole body.
        QCOMPARE(static_cast<QPlainTextEdit*>(w.updatedetails->widget())->toPlainText(),
                 QString(fw::ShownLineLimit, u'd') + u'\u2026');
        const QString heading = static_cast<QLabel*>(w.StaticText1->widget())->text();
        // "Updater 3.0 - " is 14 characters, so the heading keeps ShownLineLimit characters in
        // total before the ellipsis.
        QCOMPARE(heading, QStringLiteral("Updater 3.0 - ") + QString(fw::ShownLineLimit - 14, u'd') + u'\u2026');
        // Forces an immediate paint of the cut texts.
        w.topLevel()->repaint();
    }

    void detailsFailThenTryAgain()
    {
        VersionSite site;
        // closedPort gives a port with nothing listening, so every request fails to connect.
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort());
        useSite(closed);
        versionupdate& first = getUpdate();

        QTRY_VERIFY(first.PushButton1->visible());
        QCOMPARE(first.updatedetails->text(), QStringLiteral("Unable to connect. Please visit ") + closed +
                                                  QStringLiteral("/desktop or relaunch the application to try again."));
        QVERIFY(first.updatedetails->italic());
        QCOMPARE(first.title(), QStringLiteral("Updater - UnknownPatch"));
        QCOMPARE(first.StaticText1->text(), QStringLiteral("Updater 3.0 - "));
        QTRY_VERIFY(!first.getmacurl->busy());
        QCOMPARE(first.macurl->text(), QStringLiteral("Untitled")); // a failed address is not reported

        // The site is reachable again: "Click to try again." puts a fresh updater in place, which asks again.
        useSite(site.server.url());
        // Shown so the check below can prove that the fresh updater hides it again.
        fw::ref<prefswindow>().setVisible(true);
        testing::click(*first.PushButton1);
        QVERIFY(first.closed());
        versionupdate* fresh = fw::existing<versionupdate>();
        QVERIFY(fresh && fresh != &first);
        QVERIFY(fresh->visible());
        expectDesignTexts(*fresh);
        QVERIFY(!fw::ref<prefswindow>().visible());
        QTRY_COMPARE(fresh->updatedetails->text(), details);
        QTRY_COMPARE(fresh->macurl->text(), site.download);
        // The first updater's requests went to the closed port, so only the fresh updater's three
        // reach this server.
        QCOMPARE(site.askedAll(), 3);
    }

    void closeIconClosesAndNextOpeningAsksAgain()
    {
        VersionSite site;
        versionupdate& first = getUpdate();
        QTRY_COMPARE(first.updatedetails->text(), details);

        // BevelButton1 is the close icon.
        testing::click(*first.BevelButton1);
        QVERIFY(first.closed());
        QVERIFY(!fw::existing<versionupdate>());
        testing::settle();

        versionupdate& again = getUpdate();
        expectDesignTexts(again);
        QTRY_COMPARE(again.updatedetails->text(), details);
        // Two requests for the details, one per opening, so nothing is kept between openings.
        QCOMPARE(site.asked(detailsPath), 2);
    }

    void downloadUpdate_data()
    {
        QTest::addColumn<bool>("addressFirst"); // whether the address arrived before the click
        QTest::newRow("address arrived") << true;
        QTest::newRow("address still on its way") << false;
    }

    void downloadUpdate()
    {
        QFETCH(bool, addressFirst);
        VersionSite site;
        // Held, so the address is still pending when the button is clicked.
        if (!addressFirst)
            site.server.on(addressPath, Answer::page(200, site.download.toUtf8()).held());
        versionupdate& w = getUpdate();
        QTRY_COMPARE(w.updatedetails->text(), details);
        if (addressFirst)
            QTRY_COMPARE(w.macurl->text(), site.download);
        else
            QTRY_COMPARE(site.server.heldCount(), 1);
        // The instructions get whatever the address field shows at the moment of the click.
        const QString handedOver = addressFirst ? site.download : QStringLiteral("Untitled");

        testing::click(*w.BevelButton2);
        auto* instructions = fw::existing<updateinstructions>();
        QVERIFY(instructions && instructions->visible());
        QCOMPARE(instructions->urltouse->text(), handedOver);
        // The updater is hidden, not closed, which is why it still receives answers below.
        QVERIFY(!w.visible());
        QVERIFY(!w.closed());

        // The hidden updater still takes its answers; the instructions keep what they were given.
        site.server.release();
        QTRY_COMPARE(w.macurl->text(), site.download);
        QCOMPARE(instructions->urltouse->text(), handedOver);

        // The browser opens only a web address; the program ends with 0 either way.
        QCOMPARE(runLoopAndClick(*instructions->PushButton1), 0);
        // The list stays empty when "Untitled" was handed over.
        QCOMPARE(site.program.browser.addresses,
                 addressFirst ? QStringList{site.download} : QStringList());
    }

    void instructionsLookAsDesigned()
    {
        VersionSite site;
        updateinstructions& w = fw::ref<updateinstructions>();
        QCOMPARE(w.title(), QStringLiteral("Update Instructions"));
        QCOMPARE(w.width(), 414);
        QCOMPARE(w.height(), 322);
        QCOMPARE(w.StaticText1->text(), QStringLiteral("UPDATE INSTRUCTIONS"));
        QCOMPARE(w.PushButton1->caption(), QStringLiteral("Download Update"));
        QCOMPARE(w.urltouse->text(), QStringLiteral("Untitled"));
        // The instructions text uses \r as its line separator and is expected to have 11 lines.
        const QStringList lines = w.EditField1->text().split(u'\r');
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.at(0), QStringLiteral("IMPORTANT: READ ALL STEPS BEFORE PERFORMING THEM"));
        QCOMPARE(lines.at(2), QStringLiteral("1) Click \"Download Update\" below"));
        // The product site setting is inserted into the second step.
        QCOMPARE(lines.at(3), QStringLiteral("2) Your default web browser should launch, if it doesn't please visit ") +
                                  productSite + QStringLiteral(" to manually update"));
        QCOMPARE(lines.at(7), QString());
        QCOMPARE(lines.at(10),
                 QStringLiteral("CHOOSING DOWNLOAD UPDATE NOW WILL EXIT AND COMPLETELY CLOSE OMBRELUX"));
        const Qt::WindowFlags flags = w.topLevel()->windowFlags();
        // A normal window with a close box, unlike the updater's tool window without one.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    void reopeningHiddenUpdaterAsksNothing()
    {
        VersionSite site;
        versionupdate& w = getUpdate();
        QTRY_COMPARE(w.updatedetails->text(), details);
        QTRY_COMPARE(w.macurl->text(), site.download);
        // Waits until all three answers are done, so any later request would show in askedAll.
        QTRY_VERIFY(!w.getupdatedetails->busy() && !w.getmacurl->busy() && !w.getpcurl->busy()); // all three answered
        testing::click(*w.BevelButton2);
        updateinstructions& instructions = *fw::existing<updateinstructions>();

        // Closing the top-level window does what its close box does.
        instructions.topLevel()->close(); // its close box
        QVERIFY(instructions.closed());
        QVERIFY(!w.visible());
        QVERIFY(fw::ref<maincalc>().visible());
        // Shown so that the check after reopening can show that no open handler hid it.
        fw::ref<prefswindow>().setVisible(true);

        // The same hidden updater is shown again; no new window is created.
        QCOMPARE(&getUpdate(), &w);
        QVERIFY(w.visible());
        QVERIFY(!w.getupdatedetails->busy() && !w.getmacurl->busy() && !w.getpcurl->busy());
        // Still 3, so reopening sent no requests.
        QCOMPARE(site.askedAll(), 3);
        QCOMPARE(w.updatedetails->text(), details);
        QCOMPARE(w.title(), QStringLiteral("Updater - ") + details);
        QVERIFY(fw::ref<prefswindow>().visible()); // no open handler ran

        // "Download Update" again: a new instructions window gets the address.
        testing::click(*w.BevelButton2);
        QCOMPARE(fw::existing<updateinstructions>()->urltouse->text(), site.download);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test; the moc include
// compiles the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(UpdaterTest)
#include "tst_updater.moc"
