/*
 * Drives the Twitter posting flow end to end on an X11 desktop against a loopback PostingService.
 * The service answers the first status update with a 401 Basic challenge and the second with 200,
 * so each post appears as two requests and only the second carries the login. loginFromTheKeyring
 * puts the password into a real Secret Service item and checks that it reaches the preferences
 * window and the request. asAUser clicks and types through xdotool, and MessageBoxReader polls for
 * each modal message box, records its text and clicks its first button. Both tests skip unless
 * started through keyring.sh and desktop.sh.
 */
#include "windows/maincalc.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "postingservice.h"
#include "windows/prefswindow.h"
#include "windows/twittermain.h"
#include "xdotool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

using testing::Answer;
using testing::PostingService;
using testing::splitLogin;
using testing::updatePath;
using testing::clickOn;
using testing::clickThenKeys;
using testing::xdotool;

namespace {

// Name of the keyring item holding the Twitter password: the first test writes it before any
// window opens, the second reads it back after the save button.
const QString passwordItem = QStringLiteral("twitterAccountPassword");
// Listed first in each answer list, so the client must send the update again with its login; that
// is why every post below counts two requests.
const Answer who = Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""});

// The user in front of the real message boxes: reads each one, looks at the
// screen while it shows, and clicks its button.
class MessageBoxReader : public QObject {
public:
    // Polls every 20 ms rather than waiting for a signal, because a message box runs its own modal
    // loop and the test code is blocked inside the call that opened it.
    MessageBoxReader()
    {
        // Ticks with no modal message box, or with one not yet visible and exposed, return at once
        // and wait for a later tick.
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
                return;
            // The timer is stopped before whileShown and the click, since the waits in saveScreen
            // and qWaitForWindowExposed run the event loop and could otherwise handle the same box
            // a second time.
            poll_.stop();
            texts.append(box->text());
            if (whileShown)
                whileShown();
            // The click goes through the X server at the button's centre in global coordinates, as
            // a user's would, instead of calling click() on the button.
            QAbstractButton* ok = box->buttons().value(0);
            const QPoint at = ok->mapToGlobal(ok->rect().center());
            testing::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
            // start() with no argument keeps the 20 ms interval set below, so polling resumes for
            // the next box.
            poll_.start();
        });
        poll_.start(20);
    }
    // Text of every box handled, in the order they appeared; tests compare it and clear it between
    // steps.
    QStringList texts;
    // Optional hook run while a box is still on screen, before its button is clicked; asAUser uses
    // it to see which windows show behind the box.
    std::function<void()> whileShown;

private:
    QTimer poll_;
};

// Grabbing window 0 captures the whole X screen, box and windows together, into the test's current
// folder.
void saveScreen(const QString& file)
{
    QTest::qWait(200); // lets the X server draw what was just shown
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
    qInfo("screenshot: %s", qPrintable(file));
}

} // namespace

// The post as a user makes it on a desktop of its own: X11 windows, real
// message boxes, the password in a real Secret Service, a loopback service.
class PostingUserTest : public QObject {
    Q_OBJECT

private slots:
    // Both conditions are needed: xdotool and window activation need xcb with a window manager,
    // and the keyring tests need the Secret Service that keyring.sh starts and marks with the
    // variable.
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb" || qgetenv("OMBRELUX_SECRET_SERVICE") != "running")
            QSKIP("needs X11 with a window manager and a Secret Service: run through keyring.sh and desktop.sh");
    }

    // The preferences window's open handler reads the password from the keyring item.
    void loginFromTheKeyring()
    {
        // The keyring is given to the platform only as its credential store, with the rest of the
        // fixture's platform kept.
        testing::Program program;
        fw::SecretServiceStore keyring(QStringLiteral("Ombrelux"));
        fw::platform().credentials = &keyring;
        // The password has a non-ASCII letter so that its encoding on the wire is checked as well.
        QVERIFY(testing::storeNow(keyring, passwordItem, QStringLiteral("k3yring p\u00e4ss")));
        PreferencesFile::PutPreff(QStringLiteral("twitUsername"), QStringLiteral("ombre"));
        PostingService service;
        service.server.on(updatePath, QList<Answer>{who, Answer::page(200, "<status/>")});

        // Choosing 3v3, typing a rating and clicking Canvas1 is the calculator's way to the
        // posting window; the clicks are direct here, not through the X server.
        maincalc& calculator = fw::ref<maincalc>();
        testing::click(*calculator.v3click);
        calculator.ratinginput->setText(QStringLiteral("1900"));
        testing::click(*calculator.Canvas1);
        TwitterMain& w = fw::ref<TwitterMain>();
        // Polled rather than checked once, until the preferences window's field holds exactly the
        // keyring's password.
        QTRY_COMPARE(fw::ref<prefswindow>().twitterPassword->text(), QStringLiteral("k3yring p\u00e4ss"));
        testing::click(*w.Canvas2);
        QTRY_VERIFY(!w.PostSocket->busy());

        // The first request is answered by `who`; the second must be the first plus a Basic login,
        // which splitLogin separates, with the non-ASCII letter sent as its UTF-8 bytes.
        QCOMPARE(service.server.requests().size(), 2);
        QCOMPARE(splitLogin(service.server.requests().at(1)), qMakePair(service.server.requests().at(0),
                                                                       QByteArray("ombre:k3yring p\xC3\xA4ss")));
    }

    // Save a login through the Twitter page's cover, choose 3v3, type 1900,
    // click the picture and post: real clicks and keys through the X server.
    void asAUser()
    {
        testing::Program program;
        fw::SecretServiceStore keyring(QStringLiteral("Ombrelux"));
        // Unlike the first test, the whole real platform is used, so windows, message boxes and
        // the keyring all behave as for a user.
        fw::useRealPlatform(&keyring);
        program.dialogsExpected = true;
        // Created before anything can open a message box, so no box is missed.
        MessageBoxReader user;
        PostingService service;
        service.server.on(updatePath, QList<Answer>{who, Answer::page(200, "<status/>")});

        fw::ref<maincalc>();
        prefswindow& prefs = fw::ref<prefswindow>();
        prefs.PushButton9->setVisible(true); // as the Preferences command shows it
        prefs.Show();
        QVERIFY(QTest::qWaitForWindowActive(prefs.topLevel()));
        // The Twitter page is tab index 2 of the tab bar inside the tab panel; it is clicked at
        // its on-screen centre.
        auto* tabs = prefs.TabPanel1->widget()->findChild<QTabBar*>();
        const QPoint twitterTab = tabs->mapToGlobal(tabs->tabRect(2).center());
        QVERIFY(xdotool({"mousemove", QString::number(twitterTab.x()), QString::number(twitterTab.y()), "click", "1"}));
        QTRY_COMPARE(prefs.TabPanel1->value(), 2);
        QVERIFY(xdotool(clickOn(*prefs.PushButton9))); // the cover closes the calculator window
        QTRY_COMPARE(fw::existing<maincalc>(), nullptr);
        // Whatever the keyring held is selected first and typed over.
        QVERIFY(clickThenKeys(*prefs.twitterUsername, {"key", "ctrl+a", "type", "ombre"}));
        QTRY_COMPARE(prefs.twitterUsername->text(), QStringLiteral("ombre"));
        QVERIFY(clickThenKeys(*prefs.twitterPassword, {"key", "ctrl+a", "type", "s3cr3t pass"}));
        QTRY_COMPARE(prefs.twitterPassword->text(), QStringLiteral("s3cr3t pass"));
        // PushButton8 saves the login; the save is proved by reading the item back from the
        // keyring rather than from the field.
        QVERIFY(xdotool(clickOn(*prefs.PushButton8)));
        QTRY_COMPARE(testing::readNow(*fw::platform().credentials, passwordItem).value,
                     QStringLiteral("s3cr3t pass"));
        QVERIFY(xdotool(clickOn(*prefs.BevelButton1))); // "Close" brings the calculator window back
        QTRY_VERIFY(fw::existing<maincalc>());
        QVERIFY(!prefs.visible());

        maincalc& calculator = *fw::existing<maincalc>();
        QVERIFY(QTest::qWaitForWindowActive(calculator.topLevel()));
        // The fixture's clock only moves when advanced here, so each slide must be run out before
        // clicking what it brings into view.
        program.clock.advance(10000); // the top bar slides in
        QVERIFY(xdotool(clickOn(*calculator.v3click)));
        QTRY_VERIFY(calculator.v3click->bold());
        program.clock.advance(7000); // the calculation panel slides into view
        QVERIFY(clickThenKeys(*calculator.ratinginput, {"type", "1900"}));
        // The figure the calculator gives for a 1900 rating in 3v3; the same figure must appear in
        // the preview and in the post.
        QTRY_COMPARE(calculator.pointsreturn->text(), QStringLiteral("804"));
        QVERIFY(xdotool(clickOn(*calculator.Canvas1)));
        QTRY_VERIFY(fw::existing<TwitterMain>());

        TwitterMain& w = *fw::existing<TwitterMain>();
        QVERIFY(QTest::qWaitForWindowActive(w.topLevel()));
        // Opening the posting window hides the calculator window; the first screenshot shows the
        // posting window alone.
        QTRY_VERIFY(!calculator.topLevel()->isVisible());
        saveScreen(QStringLiteral("posting-window.png"));
        // StaticText3 shows the post as a preview box without sending anything, so no request is
        // made yet.
        QVERIFY(xdotool(clickOn(*w.StaticText3)));
        QTRY_COMPARE(user.texts, QStringList{QStringLiteral("THIS IS ONLY A PREVIEW:\n----------\nOmbrelux: Just earned "
                                                            "804 points from my 3v3 arena team with a rating of 1900")});
        user.texts.clear();

        // Captured inside whileShown: the posting window must still show behind the box and the
        // calculator must already be hidden, while afterwards the posting window goes and the
        // calculator returns.
        bool calculatorOnScreen = true, postingOnScreen = false;
        user.whileShown = [&] {
            calculatorOnScreen = calculator.topLevel()->isVisible();
            postingOnScreen = w.topLevel()->isVisible();
            saveScreen(QStringLiteral("posting-message.png"));
        };
        QVERIFY(xdotool(clickOn(*w.Canvas2)));
        QTRY_COMPARE(user.texts,
                     QStringList{QStringLiteral("Your tweet is being posted. It will continue while you use Ombrelux")});
        QTRY_VERIFY(!w.topLevel()->isVisible());
        QVERIFY(!calculatorOnScreen);
        QVERIFY(postingOnScreen);
        QVERIFY(calculator.topLevel()->isVisible());

        // Awaited because posting continues in the background after the box is dismissed.
        QTRY_COMPARE(service.server.requests().size(), 2);
        QTRY_VERIFY(!w.PostSocket->busy());
        // The post text as it is sent, percent-encoded.
        const QByteArray status = "Ombrelux%3A%20Just%20earned%20804%20points%20from%20my%203v3%20arena%20team%20with"
                                  "%20a%20rating%20of%201900";
        QCOMPARE(service.server.requests().at(0), service.request(status));
        QCOMPARE(splitLogin(service.server.requests().at(1)),
                 qMakePair(service.request(status), QByteArray("ombre:s3cr3t pass")));
        // The 401 and the retry must not show a box of their own: only the "being posted" box
        // appeared.
        QCOMPARE(user.texts.size(), 1);
    }
};

QTEST_MAIN(PostingUserTest)
#include "tst_posting_x11.moc"
