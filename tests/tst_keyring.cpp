#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/services.h"
#include "postingservice.h"
#include "windows/prefswindow.h"
#include "windows/twittermain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <cstdio>

// The credential store against a real Secret Service on a private bus
// (tests/keyring.sh starts it), and against a bus where none runs.

using testing::Answer;

namespace {

const QString application = QStringLiteral("Ombrelux");
const QString passwordItem = QStringLiteral("twitterAccountPassword");

// Asks the keyring through its own command-line client, as a user would.
QString secretTool(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    if (exitCode)
        *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList itemAttributes(const QString& name)
{
    return {QStringLiteral("application"), application, QStringLiteral("name"), name};
}

} // namespace

class KeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store{application};
    const QString keyringHome = qEnvironmentVariable("HOME"); // where the daemon keeps its files

private slots:
    void init()
    {
        secretTool(QStringList{QStringLiteral("clear")} + itemAttributes(passwordItem));
    }

    void storeReadReplace()
    {
        const QString name = QStringLiteral("roundTrip");
        QCOMPARE(testing::readNow(store, name).status, fw::Credential::Missing);

        QVERIFY(testing::storeNow(store, name, QStringLiteral("first secret")));
        fw::Credential read = testing::readNow(store, name);
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, QStringLiteral("first secret"));

        const QString replaced = QStringLiteral("zweites Geheimnis ✓ \"quoted\"");
        QVERIFY(testing::storeNow(store, name, replaced));
        read = testing::readNow(store, name);
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, replaced);
        QCOMPARE(secretTool(QStringList{QStringLiteral("lookup")} + itemAttributes(name)), replaced);

        // One item, replaced in place, labelled for the keyring manager.
        const QString listed = secretTool(QStringList{QStringLiteral("search"), QStringLiteral("--all")} +
                                          itemAttributes(name));
        QCOMPARE(listed.count(QStringLiteral("label = ")), 1);
        QVERIFY2(listed.contains(QStringLiteral("label = Ombrelux: roundTrip")), qPrintable(listed));
    }

    void emptyValueIsNotMissing()
    {
        const QString name = QStringLiteral("emptyValue");
        QVERIFY(testing::storeNow(store, name, QString()));
        const fw::Credential read = testing::readNow(store, name);
        QCOMPARE(read.status, fw::Credential::Found);
        QVERIFY(read.value.isEmpty());
        QCOMPARE(testing::readNow(store, QStringLiteral("neverStored")).status, fw::Credential::Missing);
    }

    // An item that another program made with the same attributes is found too.
    void readsAnItemMadeByTheKeyringTool()
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("store"), QStringLiteral("--label=x")} +
                                                      itemAttributes(QStringLiteral("byTool")));
        tool.write("from the tool");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        const fw::Credential read = testing::readNow(store, QStringLiteral("byTool"));
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, QStringLiteral("from the tool"));
    }

    // Calls return before their answers, which come through the event loop in order.
    void answersComeLaterInOrder()
    {
        QStringList answers;
        store.store(QStringLiteral("ordered"), QStringLiteral("x"),
            [&](bool stored) { answers << (stored ? QStringLiteral("stored") : QStringLiteral("failed")); });
        store.read(QStringLiteral("ordered"), [&](const fw::Credential& read) { answers << read.value; });
        store.startNow();
        QCOMPARE(answers, QStringList());
        QTRY_COMPARE(answers, (QStringList {QStringLiteral("stored"), QStringLiteral("x")}));
    }

    // "Save Settings" puts the password into the keyring and nowhere else, empties an
    // older version's password line, and the next window reads it back.
    void saveSettingsKeepsThePasswordInTheKeyringOnly()
    {
        const QString password = QStringLiteral("Kor3-unique-Passw0rd");
        const QString oldPassword = QStringLiteral("0ld-Clear-Passw0rd");
        testing::Program program;
        fw::platform().credentials = &store;
        QVERIFY(PreferencesFile::PutPreff(QStringLiteral("twitPassword"), oldPassword));

        prefswindow& w = fw::ref<prefswindow>();
        store.startNow(); // no window paints offscreen-hidden: ask at once
        QTRY_COMPARE(w.twitterPassword->text(), oldPassword); // no item yet: the old line is read
        w.twitterUsername->setText(QStringLiteral("arena_team"));
        w.twitterPassword->setText(password);
        testing::click(*w.PushButton8);
        QTRY_VERIFY(!w.PushButton8->bold());
        QCOMPARE(program.messageBox.texts, QStringList());
        QVERIFY(!fw::existing<noticealert>());

        QCOMPARE(secretTool(QStringList{QStringLiteral("lookup")} + itemAttributes(passwordItem)), password);
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitPassword")), QString());
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitUsername")), QStringLiteral("arena_team"));
        for (const QString& home : {keyringHome, qEnvironmentVariable("HOME")}) {
            QCOMPARE(testing::filesHolding(home, password.toUtf8()), QStringList());
            QCOMPARE(testing::filesHolding(home, oldPassword.toUtf8()), QStringList());
        }

        w.Close();
        testing::settle();
        prefswindow& again = fw::ref<prefswindow>();
        QCOMPARE(again.twitterUsername->text(), QStringLiteral("arena_team"));
        QTRY_COMPARE(again.twitterPassword->text(), password);
        QVERIFY(again.PushButton8->bold());
    }
};

// The same calls on a session bus where no Secret Service runs.
class NoKeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store{application};

private slots:
    void readIsUnreadableAndStoreFails()
    {
        QCOMPARE(testing::readNow(store, passwordItem).status, fw::Credential::Unreadable);
        QVERIFY(!testing::storeNow(store, passwordItem, QStringLiteral("secret")));
        QCOMPARE(testing::readNow(store, passwordItem).status, fw::Credential::Unreadable);
    }

    // The window falls back to an older version's line, and a failed save
    // leaves that line alone and stores nothing in clear.
    void windowWithoutAKeyring()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        QVERIFY(PreferencesFile::PutPreff(QStringLiteral("twitPassword"), QStringLiteral("old")));
        prefswindow& w = fw::ref<prefswindow>();
        store.startNow(); // a hidden window paints nothing: ask at once
        QTRY_COMPARE(w.twitterPassword->text(), QStringLiteral("old"));
        w.twitterPassword->setText(QStringLiteral("brand-new-secret"));
        testing::click(*w.PushButton8);
        // The failure is told, and the button stays as before the save.
        QTRY_VERIFY(fw::existing<noticealert>());
        QVERIFY2(fw::existing<noticealert>()->alerttext->text().contains(u"Twitter password was not saved"),
            qPrintable(fw::existing<noticealert>()->alerttext->text()));
        QVERIFY(fw::existing<noticealert>()->visible());
        QVERIFY(w.PushButton8->bold());
        QCOMPARE(w.twitterPassword->text(), QStringLiteral("brand-new-secret"));
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitPassword")), QStringLiteral("old"));
        QCOMPARE(testing::filesHolding(qEnvironmentVariable("HOME"), "brand-new-secret"), QStringList());
        QCOMPARE(program.messageBox.texts, QStringList());
    }
};

// Passes requests on to a real store and counts the answers that came back.
class WatchedStore final : public fw::CredentialStore {
public:
    explicit WatchedStore(fw::CredentialStore& real)
        : real_(real)
    {
    }
    void read(const QString& name, ReadAnswer answer) override
    {
        real_.read(name, [this, answer](const fw::Credential& read) {
            ++answered;
            answer(read);
        });
    }
    void store(const QString& name, const QString& value, StoreAnswer answer) override
    {
        real_.store(name, value, [this, answer](bool stored) {
            ++answered;
            answer(stored);
        });
    }
    void startNow() override { real_.startNow(); }
    int answered = 0;

private:
    fw::CredentialStore& real_;
};

// A Secret Service that owns its name and never answers: every call waits for
// its D-Bus time-out. No window may wait with it.
class SilentKeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store {application};

private slots:
    void windowsDoNotWaitForTheKeyring()
    {
        testing::Program program;
        WatchedStore keyring(store);
        fw::platform().credentials = &keyring;
        QVERIFY(PreferencesFile::PutPreff(QStringLiteral("twitPassword"), QStringLiteral("old clear")));

        // Paints of the calculator window, and a hook for one that comes while a
        // post waits.
        int paints = 0;
        std::function<void()> onPaint;
        maincalc& calculator = fw::ref<maincalc>();
        prefswindow& prefs = fw::ref<prefswindow>(); // as the opening makes it: its read is asked
        struct PaintFilter : QObject {
            std::function<void(QObject*)> seen;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    seen(watched);
                return false;
            }
        } filter;
        filter.seen = [&](QObject* watched) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == calculator.topLevel()) {
                ++paints;
                if (onPaint)
                    std::exchange(onPaint, nullptr)();
            }
        };
        qApp->installEventFilter(&filter);

        // The first window shows and paints before the keyring has said anything.
        QTRY_VERIFY(paints > 0);
        QVERIFY(calculator.topLevel()->isVisible());
        QCOMPARE(keyring.answered, 0);
        QCOMPARE(prefs.twitterPassword->text(), QString());

        // A post that needs the password waits a few seconds of the program's
        // clock, the windows painting meanwhile, then takes the keyring as
        // unreadable: the old line.
        bool paintedWhileWaiting = false;
        onPaint = [&] {
            paintedWhileWaiting = true;
            QTimer::singleShot(0, [&] { program.clock.advance(3000); });
        };
        QTimer::singleShot(0, [&] { calculator.topLevel()->update(); });
        prefs.awaitPassword();
        QVERIFY(paintedWhileWaiting);
        QCOMPARE(prefs.twitterPassword->text(), QStringLiteral("old clear"));
        QCOMPARE(keyring.answered, 0);

        // Save Settings returns before the keyring answers; the button stays bold
        // meanwhile.
        prefs.twitterPassword->setText(QStringLiteral("typed-while-waiting"));
        testing::click(*prefs.PushButton8);
        QCOMPARE(keyring.answered, 0);
        QVERIFY(prefs.PushButton8->bold());
        QVERIFY(!fw::existing<noticealert>());

        // When the time-outs come, the read does not overwrite what was typed and
        // the failed store is told; nothing went anywhere in clear.
        QTRY_VERIFY_WITH_TIMEOUT(fw::existing<noticealert>(), 150000);
        QCOMPARE(keyring.answered, 2);
        QVERIFY2(fw::existing<noticealert>()->alerttext->text().contains(u"Twitter password was not saved"),
            qPrintable(fw::existing<noticealert>()->alerttext->text()));
        QCOMPARE(prefs.twitterPassword->text(), QStringLiteral("typed-while-waiting"));
        QVERIFY(prefs.PushButton8->bold());
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitPassword")), QStringLiteral("old clear"));
        QCOMPARE(testing::filesHolding(qEnvironmentVariable("HOME"), "typed-while-waiting"), QStringList());
        qApp->removeEventFilter(&filter);
    }
};

namespace {

const QString postingText = QStringLiteral("Your tweet is being posted. It will continue while you use Ombrelux");
const Answer refused = Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""});

// Posts the template from a posting window opened on 3v3 and 1900, for the
// user "ombre", and waits until the post is over, its second try included.
// Each tick of the keyring's wait (real time) moves the program's clock on by
// the time given, 0 for none.
void post(testing::Program& program, int clockPerTick)
{
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), QStringLiteral("ombre"));
    maincalc& calculator = fw::ref<maincalc>();
    testing::click(*calculator.v3click);
    calculator.ratinginput->setText(QStringLiteral("1900"));
    testing::click(*calculator.Canvas1);
    TwitterMain& w = fw::ref<TwitterMain>();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { program.clock.advance(clockPerTick); });
    if (clockPerTick > 0)
        ticks.start(50);
    testing::click(*w.Canvas2);
    QTRY_VERIFY_WITH_TIMEOUT(!w.PostSocket->busy(), 30000);
}

// The login that a post's second request carried.
QByteArray loginOfTheRetry(const testing::PostingService& service)
{
    const QList<QByteArray> requests = service.server.requests();
    return requests.size() == 2 ? testing::splitLogin(requests.at(1)).second : "no second request";
}

// Types a password, saves, and moves the program's clock past the save's wait.
void saveAndWaitTenSeconds(testing::Program& program, prefswindow& w, const QString& password)
{
    w.twitterPassword->setText(password);
    testing::click(*w.PushButton8);
    program.clock.advance(9999);
    QVERIFY(!fw::existing<noticealert>());
    program.clock.advance(1);
    QVERIFY(fw::existing<noticealert>());
    QVERIFY2(fw::existing<noticealert>()->alerttext->text().contains(u"Twitter password was not saved"),
        qPrintable(fw::existing<noticealert>()->alerttext->text()));
    QVERIFY(w.PushButton8->bold());
}

} // namespace

// A Secret Service that answers each search and each store after 5 s.
class SlowKeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store {application};

private slots:
    // The service asks for a login and closes its connection while the post
    // waits for the keyring; the password comes within the wait, so the post
    // goes out again with it, as a request of its own.
    void aPostWaitsForThePassword()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        QVERIFY(testing::storeNow(store, passwordItem, QStringLiteral("slow s3cret")));
        testing::PostingService service;
        service.server.on(testing::updatePath, QList<Answer> {refused, Answer::page(200, "<status/>")});
        post(program, 0); // the program's 3 s never run out
        QCOMPARE(loginOfTheRetry(service), QByteArray("ombre:slow s3cret"));
        QCOMPARE(program.messageBox.texts, QStringList {postingText});
    }

    // A save the keyring takes more than 10 s over is told as not saved; when it
    // is done after all, "Save Settings" loses its bold and nothing more is said.
    void aLateSaveIsToldAndItsEndTakesTheBold()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        prefswindow& w = fw::ref<prefswindow>();
        store.startNow();
        saveAndWaitTenSeconds(program, w, QStringLiteral("late but kept"));
        const QString told = fw::existing<noticealert>()->alerttext->text();
        QTRY_VERIFY_WITH_TIMEOUT(!w.PushButton8->bold(), 20000);
        QCOMPARE(fw::existing<noticealert>()->alerttext->text(), told);
        const fw::Credential kept = testing::readNow(store, passwordItem);
        QCOMPARE(kept.value, QStringLiteral("late but kept"));
    }
};

// A locked Secret Service whose unlock prompt nobody answers.
class LockedKeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store {application};

private slots:
    // No password within the wait: the post goes on as with a keyring that
    // cannot be read, with an older version's line; the refusal is told to nobody.
    void aPostWithoutThePasswordGoesOnAsUnreadable()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        PreferencesFile::PutPreff(QStringLiteral("twitPassword"), QStringLiteral("old clear"));
        testing::PostingService service;
        service.server.on(testing::updatePath, refused);
        post(program, 500);
        QCOMPARE(loginOfTheRetry(service), QByteArray("ombre:old clear"));
        QCOMPARE(program.messageBox.texts, QStringList {postingText});
    }

    // The save waits behind the prompt, and is told as not saved after 10 s.
    void aSaveHeldByThePromptIsTold()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        prefswindow& w = fw::ref<prefswindow>();
        store.startNow();
        saveAndWaitTenSeconds(program, w, QStringLiteral("never kept"));
    }
};

// A locked Secret Service that completes a dismissed prompt with a string,
// after which libsecret never returns from the cancelled call.
class DismissedKeyringTest : public QObject {
    Q_OBJECT

private slots:
    void stoppingDoesNotWaitForAHeldCall()
    {
        auto store = std::make_unique<fw::SecretServiceStore>(application);
        int answers = 0;
        store->read(passwordItem, [&](const fw::Credential&) { ++answers; });
        store->startNow();
        const auto prompted = [] {
            QFile log(qEnvironmentVariable("OMBRELUX_KEYRING_LOG"));
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("prompt pending");
        };
        QTRY_VERIFY_WITH_TIMEOUT(prompted(), 20000);
        QElapsedTimer took;
        took.start();
        QVERIFY(!store->stop(std::chrono::milliseconds(1000))); // still inside libsecret
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        store.reset();
        QTest::qWait(200);
        QCOMPARE(answers, 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray service = qgetenv("OMBRELUX_SECRET_SERVICE");
    if (service == "running") {
        KeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "absent" || service == "nobus") {
        NoKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "silent") {
        SilentKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "slow") {
        SlowKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "locked") {
        LockedKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "dismissed") {
        DismissedKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    std::fputs("tst_keyring runs through tests/keyring.sh, which starts the "
               "Secret Service\n",
        stderr);
    return 2;
}

#include "tst_keyring.moc"
