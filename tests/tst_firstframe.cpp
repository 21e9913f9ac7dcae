// Requests asked on the way to the first frame go out once it is painted, in
// the order asked. Each test function runs in a process of its own (the
// first frame comes once per process), so main() runs one of them by name.
#include "fixture.h"
#include "framework/firstframe.h"
#include "framework/window.h"
#include "loopbackserver.h"
#include "ui_httptest.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

using testing::Answer;
using testing::LoopbackServer;

namespace {

QString serverBase;
QStringList happened; // in order, in order: "paint", "sent /a", "page /a"

// The first window: its open handler asks for two pages, one per socket.
class httptest final : public ui::httptest {
protected:
    void bindControls() override
    {
        for (fw::HTTPSocket* socket : {first, second}) {
            socket->onPageReceived = [](const QString& url, int, const fw::HttpHeaders&, const QString&) {
                happened.append(QStringLiteral("page ") + QUrl(url).path());
            };
            socket->onError = [](int code) { happened.append(QStringLiteral("error %1").arg(code)); };
        }
    }
    void Event_Open() override
    {
        first->Get(serverBase + QStringLiteral("/abandoned")); // the next request on the socket abandons it
        first->Get(serverBase + QStringLiteral("/a"));
        second->Get(serverBase + QStringLiteral("/b"));
        happened.append(QStringLiteral("opened, busy %1 %2").arg(first->busy()).arg(second->busy()));
    }
};

class PaintLog final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !painted) {
            painted = true;
            happened.append(QStringLiteral("paint"));
        }
        return false;
    }

public:
    bool painted = false;
};

} // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT
private slots:
    // The program's first window: nothing reaches the server before its first
    // paint; then both requests, in order, and their pages. A request abandoned
    // before it is never sent.
    void requestsWaitForTheFirstPaint()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/a", Answer::page(200, "one"));
        server.on("/b", Answer::page(200, "two"));
        serverBase = server.url();
        QObject::connect(&server, &LoopbackServer::requestReceived, &server, [&] {
            happened.append(QStringLiteral("sent ") + server.requests().last().split(' ').value(1));
        });
        PaintLog paints;
        qApp->installEventFilter(&paints);
        QVERIFY(!fw::firstframe::passed());
        fw::ref<httptest>();
        QTRY_COMPARE(happened.size(), 6);
        qApp->removeEventFilter(&paints);
        QVERIFY(fw::firstframe::passed());
        // Each page follows its own request; which page comes first is the
        // network's business.
        QCOMPARE(happened.mid(0, 2), QStringList({"opened, busy 1 1", "paint"}));
        QVERIFY2(happened.indexOf("sent /a") < happened.indexOf("sent /b"), qPrintable(happened.join(", ")));
        QVERIFY(happened.indexOf("sent /a") < happened.indexOf("page /a"));
        QVERIFY(happened.indexOf("sent /b") < happened.indexOf("page /b"));
        QVERIFY(!happened.contains("sent /abandoned"));
        // After the first frame, a request goes out at once: the window is busy and
        // the server hears it.
        happened.clear();
        fw::ref<httptest>().first->Get(serverBase + QStringLiteral("/a"));
        QTRY_COMPARE(happened, QStringList({"sent /a", "page /a"}));
    }

    // A request made with no window on its way to the screen goes out at once.
    void noWindowNoWait()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/a", Answer::page(200, "one"));
        fw::HTTPSocket socket(QStringLiteral("lone"));
        QStringList pages;
        socket.onPageReceived = [&](const QString& url, int, const fw::HttpHeaders&, const QString&) {
            pages.append(url);
        };
        socket.Get(server.url(QStringLiteral("/a")));
        QTRY_COMPARE(pages, QStringList({server.url(QStringLiteral("/a"))}));
        QVERIFY(!fw::firstframe::passed());
    }
};

int main(int argc, char** argv)
{
    // Run alone (by CTest), each function starts a process of its own.
    if (argc == 1) {
        QCoreApplication app(argc, argv);
        int failed = 0;
        for (const char* function : {"requestsWaitForTheFirstPaint", "noWindowNoWait"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
            child.waitForFinished(-1);
            failed += child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
        }
        return failed;
    }
    QApplication app(argc, argv);
    FirstFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_firstframe.moc"
