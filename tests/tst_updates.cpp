#include "calculator/maincalc.h"
#include "core/ombrelux2.h"
#include "core/preferencesfile.h"
#include "core/startup.h"
#include "fixture.h"
#include "framework/http.h"
#include "preferences/prefswindow.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QString statusPath = QStringLiteral("/files/version/2.5.01/updatestatus.txt");
const QString newsPath = QStringLiteral("/files/version/2.5.01/news.txt");
const QString textPath = QStringLiteral("/files/version/2.5.01/updatetext.txt");
const QString newsFailure = QStringLiteral(
    "Ombrelux was unable to connect to news servers. You should ensure you have a valid internet connection");
const QString newsContacted = QStringLiteral("Ombrelux has contacted a server via the internet. Reason: To get news");

// The developer's site on loopback: an answer per path, held back until the
// test releases it where asked; every requested path is logged in order.
class VersionServer final : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool held = false;
    };

    VersionServer()
    {
        QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void answer(const QString& path, int status, const QByteArray& body, bool held = false)
    {
        answers_[path] = {status, body, held};
    }
    // Sends a held answer.
    void release(const QString& path)
    {
        QPointer<QTcpSocket> socket = waiting_.take(path);
        QVERIFY(socket);
        answers_[path].held = false;
        send(socket, answers_.value(path));
    }
    // Closes a held connection without an answer.
    void drop(const QString& path)
    {
        QPointer<QTcpSocket> socket = waiting_.take(path);
        QVERIFY(socket);
        socket->abort();
    }
    bool waiting(const QString& path) const { return waiting_.contains(path); }

    QStringList requested;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& in = buffers_[socket];
        in += socket->readAll();
        if (!in.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(in.split(' ').value(1));
        requested << path;
        const Answer a = answers_.value(path, Answer{404, "not here", false});
        if (a.held)
            waiting_.insert(path, socket);
        else
            send(socket, a);
    }
    static void send(QTcpSocket* socket, const Answer& a)
    {
        socket->write("HTTP/1.1 " + QByteArray::number(a.status) + " Whatever\r\nContent-Type: text/plain\r\n"
                      "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n"
                      + a.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QString, QPointer<QTcpSocket>> waiting_;
    QHash<QString, Answer> answers_;
};

void useSite(const QString& address) { startup::app()->settings.developerSite = address; }

} // namespace

// The update check and the news of the calculator window against a version
// server on loopback, with the window's timers on the manual clock.
class UpdatesTest : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("line break after") << 200 << QByteArray("yesupdate\n") << "" << false << 426;
        QTest::newRow("blank after") << 200 << QByteArray("yesupdate ") << "" << false << 426;
        QTest::newRow("noupdate") << 200 << QByteArray("noupdate") << "" << false << 426;
        QTest::newRow("empty") << 200 << QByteArray() << "" << false << 426;
        QTest::newRow("error page") << 500 << QByteArray("<html>Internal error</html>") << "" << false << 426;
        QTest::newRow("yesupdate on a 404") << 404 << QByteArray("yesupdate") << "" << true << 575;
    }
    void updateStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, ignore);
        QFETCH(bool, offered);
        QFETCH(int, width);
        testing::Program program;
        VersionServer server;
        server.answer(statusPath, status, body);
        server.answer(textPath, 200, "Version 2.6 is out.\nGet it now!");
        server.answer(newsPath, 200, "news");
        useSite(server.address());
        if (!ignore.isEmpty())
            QVERIFY(PreferencesFile::PutPreff(QStringLiteral("ignoreupdates"), ignore));

        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.updatestatus->text(), QString::fromUtf8(body));
        QTRY_COMPARE(w.newsdisplay->text(), QStringLiteral("news"));
        if (offered)
            QTRY_COMPARE(w.updatetext->text(), QStringLiteral("Version 2.6 is out.\nGet it now!"));
        QCOMPARE(server.requested.mid(0, 2), (QStringList{statusPath, newsPath}));
        QCOMPARE(server.requested.contains(textPath), offered);
        QCOMPARE(w.importantupdatedis->visible(), offered);
        QCOMPARE(w.width(), width);
        QCOMPARE(w.content()->width(), width);
        QVERIFY(!w.unabletocheck->visible());
        prefswindow* prefs = fw::existing<prefswindow>();
        QVERIFY(prefs);
        QCOMPARE(prefs->updateignore->value(), offered && ignore == u"yes");
        if (!offered)
            QCOMPARE(w.updatetext->text(), QStringLiteral("There may be an update available. Click below"));
    }

    void headingBlinksUntilIgnored()
    {
        testing::Program program;
        VersionServer server;
        server.answer(statusPath, 200, "yesupdate");
        useSite(server.address());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.width(), 575);

        QVERIFY(w.updateavailbletext->visible());
        for (bool shown : {false, true, false, true}) {
            program.clock.advance(500);
            QCOMPARE(w.updateavailbletext->visible(), shown);
        }

        w.PushButton2->Push();
        QCOMPARE(w.width(), 426);
        QCOMPARE(w.StaticText1->text(), QStringLiteral("EVENT: Update Ignored"));
        QCOMPARE(w.updatetextflash->mode(), 0);
        QVERIFY(w.importantupdatedis->visible()); // still offered, as the menu command reads it
        program.clock.advance(2000);
        QVERIFY(w.updateavailbletext->visible());

        // Nothing was stored: a new window asks again and widens again.
        w.PushButton3->Push();
        maincalc& fresh = *fw::existing<maincalc>();
        QTRY_COMPARE(fresh.width(), 575);
        QCOMPARE(server.requested.count(statusPath), 2);
    }

    void versionIsReadForEachRequest()
    {
        testing::Program program;
        VersionServer server;
        const QString other = QStringLiteral("/files/version/9.9.99/");
        server.answer(statusPath, 200, "yesupdate", true);
        useSite(server.address());
        maincalc& w = fw::ref<maincalc>();
        QTRY_VERIFY(server.waiting(statusPath));
        fw::existing<prefswindow>()->currentversion->setText(QStringLiteral("9.9.99"));
        server.release(statusPath);
        QTRY_VERIFY(server.requested.contains(other + QStringLiteral("updatetext.txt")));
        w.PushButton3->Push();
        QTRY_VERIFY(server.requested.contains(other + QStringLiteral("news.txt")));
        QVERIFY(server.requested.contains(other + QStringLiteral("updatestatus.txt")));
    }

    void noServer()
    {
        testing::Program program; // its site refuses every connection
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.newsdisplay->text(), newsFailure);
        QTRY_VERIFY(w.unabletocheck->visible());
        QCOMPARE(w.unabletocheck->text(), QString::number(fw::HttpError::Refused));
        QCOMPARE(w.newstimeout->mode(), 0);
        QCOMPARE(w.width(), 426);
        QVERIFY(!w.importantupdatedis->visible());
        QCOMPARE(w.updatestatus->text(), QStringLiteral("Untitled"));
        program.clock.advance(16000);
        QCOMPARE(w.newsdisplay->text(), newsFailure); // the delay text comes no more
    }

    void slowNews()
    {
        testing::Program program;
        VersionServer server;
        server.answer(statusPath, 200, "noupdate");
        server.answer(newsPath, 200, "Line one\r\nLine two\n", true);
        useSite(server.address());
        maincalc& w = fw::ref<maincalc>();
        int writes = 0;
        w.newsdisplay->onTextChange = [&writes] { ++writes; };
        const QString layoutNews = w.newsdisplay->text();
        QTRY_VERIFY(server.waiting(newsPath));

        program.clock.advance(7999);
        QCOMPARE(w.newsdisplay->text(), layoutNews);
        program.clock.advance(1);
        QCOMPARE(w.newsdisplay->text(), w.errorblocked->text());
        QVERIFY(w.newsdisplay->text().startsWith(u"Ombrelux needs your attention!"));
        program.clock.advance(8000);
        QCOMPARE(writes, 2);
        program.clock.advance(4000);

        server.release(newsPath);
        QTRY_COMPARE(w.newsdisplay->text(), QStringLiteral("Line one\r\nLine two\n"));
        QCOMPARE(w.StaticText1->text(), newsContacted);
        QCOMPARE(w.newstimeout->mode(), 0);
        program.clock.advance(16000);
        QCOMPARE(w.newsdisplay->text(), QStringLiteral("Line one\r\nLine two\n"));
    }

    void newsFailsAfterTheDelayText()
    {
        testing::Program program;
        VersionServer server;
        server.answer(newsPath, 200, "never", true);
        useSite(server.address());
        maincalc& w = fw::ref<maincalc>();
        QTRY_VERIFY(server.waiting(newsPath));
        program.clock.advance(8000);
        QCOMPARE(w.newsdisplay->text(), w.errorblocked->text());
        server.drop(newsPath);
        QTRY_COMPARE(w.newsdisplay->text(), newsFailure);
        program.clock.advance(8000);
        QCOMPARE(w.newsdisplay->text(), newsFailure);
    }

    void newsErrorPageIsShown()
    {
        testing::Program program;
        VersionServer server;
        server.answer(newsPath, 404, "<html><body>404 Not Found</body></html>");
        useSite(server.address());
        maincalc& w = fw::ref<maincalc>();
        QTRY_COMPARE(w.newsdisplay->text(), QStringLiteral("<html><body>404 Not Found</body></html>"));
        QCOMPARE(w.StaticText1->text(), newsContacted);
        QVERIFY(!w.unabletocheck->visible()); // a 404 status page is an answer, not a failure
    }
};

QTEST_MAIN(UpdatesTest)
#include "tst_updates.moc"
