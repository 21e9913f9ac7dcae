#include "fixture.h"
#include "loopbackserver.h"
#include "framework/http.h"
#include "framework/window.h"
#include "ui_httptest.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing::Answer;
using testing::LoopbackServer;

Q_DECLARE_METATYPE(testing::Answer)

namespace {

// What a socket's handlers saw, one line per event.
struct Event {
    QString socket;
    QString kind; // "page" or "error"
    int value = 0; // the status or the code
    QString url;
    fw::HttpHeaders headers;
    QString body;
};

// A window with two sockets, a repeating timer and a button, each recording what reaches it.
class httptest final : public ui::httptest {
public:
    QList<Event> events;
    int ticks = 0;
    int pushes = 0;

protected:
    void bindControls() override
    {
        ticker->onAction = [this] { ++ticks; };
        button->onAction = [this] { ++pushes; };
        for (fw::HTTPSocket* socket : {first, second}) {
            socket->onPageReceived = [this, socket](const QString& url, int status, const fw::HttpHeaders& headers,
                                                    const QString& body) {
                events.append({socket->name(), QStringLiteral("page"), status, url, headers, body});
            };
            socket->onError = [this, socket](int code) {
                events.append({socket->name(), QStringLiteral("error"), code, {}, {}, {}});
            };
        }
    }
};

const QString limitBody = QString(int(fw::HttpBodyLimit), u'a');

// Header lines with names of their own.
QList<QByteArray> fillerLines(int count)
{
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines.append("X-Filler-" + QByteArray::number(i) + ": h");
    return lines;
}

// A body as "Content-Encoding: deflate" carries it (a zlib stream).
QByteArray deflated(const QByteArray& body) { return qCompress(body, 9).mid(4); }

// "first " and "second", each a gzip member of its own, one after the other.
const QByteArray twoGzipMembers = QByteArrayLiteral(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x4b\xcb\x2c\x2a\x2e\x51\x00\x00\xfc\x7a\xf1\x1c\x06\x00\x00\x00"
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\x4e\x4d\xce\xcf\x4b\x01\x00\x69\x11\x1f\xb6\x06\x00\x00\x00");
// "plain text", gzipped (30 bytes).
const QByteArray gzippedText = QByteArrayLiteral(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\xc8\x49\xcc\xcc\x53\x28\x49\xad\x28\x01\x00\xb8\x0f\x0b\x44"
    "\x0a\x00\x00\x00");

// The certificates tests/makecerts.sh makes, once for the whole suite.
QString certificates;

// Everything but the Authorization line of a request.
QByteArray withoutAuthorization(QByteArray request)
{
    const qsizetype at = request.indexOf("\r\nAuthorization: ");
    if (at >= 0)
        request.remove(at, request.indexOf("\r\n", at + 2) - at);
    return request;
}

} // namespace

class HttpTest : public QObject {
    Q_OBJECT
private slots:
    void serverBehaviours_data()
    {
        QTest::addColumn<QString>("address"); // {server} and {closed} stand for loopback bases
        QTest::addColumn<Answer>("answer");   // what the server does with a request for /page
        QTest::addColumn<bool>("atConnect");  // the answer comes before the request is read
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("body");

        const QString page = QStringLiteral("{server}/page");
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("200, line ends kept") << page << Answer::page(200, "one\r\ntwo\nthree\r") << false
                                             << "page" << 200 << "one\r\ntwo\nthree\r";
        // Any status outside 2xx is the request's failure, its code the status.
        QTest::newRow("404 fails with its status") << page << Answer::page(404, "missing") << false << "error" << 404
                                                   << "";
        QTest::newRow("500 fails with its status") << page << Answer::page(500, "broken") << false << "error" << 500
                                                   << "";
        QTest::newRow("418, a status Qt has no name for")
            << page << Answer::page(418, "teapot") << false << "error" << 418 << "";
        QTest::newRow("204 is a page") << page << Answer::raw("HTTP/1.1 204 No Content\r\n\r\n") << false << "page"
                                       << 204 << "";
        QTest::newRow("301 is not followed, and fails")
            << page << Answer::page(301, "moved", {"Location: /elsewhere"}) << false << "error" << 301 << "";
        // An answer that did not arrive whole is no page.
        const QByteArray shortBody = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nhttp://127.0.0.1/cut";
        QTest::newRow("body cut short by a reset")
            << page << Answer::resetAfter(shortBody) << false << "error" << fw::HttpError::Closed << "";
        QTest::newRow("body cut short by a close")
            << page << Answer::raw(shortBody) << false << "error" << fw::HttpError::Closed << "";
        QTest::newRow("chunks cut off by a reset")
            << page << Answer::resetAfter(chunked + "4\r\nabcd\r\n") << false << "error" << fw::HttpError::Closed
            << "";
        QTest::newRow("chunks cut off by a close")
            << page << Answer::raw(chunked + "4\r\nabcd\r\n") << false << "error" << fw::HttpError::Closed << "";
        // Compressed answers: inflated, and held to the same limit.
        QTest::newRow("compressed body")
            << page << Answer::page(200, deflated("news of the day"), {"Content-Encoding: deflate"}) << false
            << "page" << 200 << "news of the day";
        QTest::newRow("compressed body that inflates past the limit")
            << page << Answer::page(200, deflated(QByteArray(8 * fw::HttpBodyLimit, 'a')), {"Content-Encoding: deflate"})
            << false << "error" << fw::HttpError::TooLarge << "";
        QTest::newRow("compressed body that does not inflate")
            << page << Answer::page(200, "not compressed at all", {"Content-Encoding: deflate"}) << false << "error"
            << fw::HttpError::Protocol << "";
        // Header lines are limited as the body is.
        QTest::newRow("header lines past the size limit")
            << page << Answer::page(200, "ok", {"X-Filler: " + QByteArray(fw::HttpHeaderLimit, 'h')}) << false
            << "error" << fw::HttpError::TooLarge << "";
        QTest::newRow("many header lines just within the limit")
            << page << Answer::page(200, "ok", fillerLines(98)) << false << "page" << 200 << "ok";
        QTest::newRow("body in two chunks, a character split between them")
            << page << Answer::inPieces({chunked + "4\r\ncaf\xC3\r\n", "8\r\n\xA9 crème\r\n0\r\n\r\n"}) << false
            << "page" << 200 << "café crème";
        QTest::newRow("not UTF-8") << page << Answer::page(200, "a\xFF b\xC3(") << false << "page" << 200
                                   << "a\uFFFD b\uFFFD(";
        QTest::newRow("byte-order mark and NUL kept")
            << page << Answer::page(200, QByteArray("\xEF\xBB\xBFyes\0update", 13)) << false << "page" << 200
            << QStringLiteral("\uFEFFyes") + QChar(0) + QStringLiteral("update");
        QTest::newRow("empty body") << page << Answer::page(200, "") << false << "page" << 200 << "";
        QTest::newRow("no length: the body ends when the server closes")
            << page << Answer::raw("HTTP/1.1 200 OK\r\n\r\nto the end") << false << "page" << 200 << "to the end";
        QTest::newRow("body of exactly the limit")
            << page << Answer::page(200, limitBody.toLatin1()) << false << "page" << 200 << limitBody;
        QTest::newRow("connection refused")
            << "{closed}/page" << Answer() << false << "error" << fw::HttpError::Refused << "";
        QTest::newRow("host name not resolved")
            << "http://nothing.invalid/page" << Answer() << false << "error" << fw::HttpError::HostNotFound << "";
        QTest::newRow("accepts and closes at once")
            << page << Answer::closeAtOnce() << true << "error" << fw::HttpError::Closed << "";
        QTest::newRow("closes after reading the request")
            << page << Answer::closeAtOnce() << false << "error" << fw::HttpError::Closed << "";
        QTest::newRow("garbage instead of a status line")
            << page << Answer::raw("SSH-2.0-OpenSSH_9.2p1\r\n") << false << "error" << fw::HttpError::Protocol << "";
        QTest::newRow("TLS to a server that does not speak it")
            << QStringLiteral("https://127.0.0.1:{port}/page") << Answer::raw("HTTP/1.1 400 Bad Request\r\n\r\n")
            << true << "error" << fw::HttpError::Tls << "";
        QTest::newRow("never stops sending")
            << page << Answer::endless() << false << "error" << fw::HttpError::TooLarge << "";
        QTest::newRow("body one byte over the limit")
            << page << Answer::page(200, limitBody.toLatin1() + 'a') << false << "error" << fw::HttpError::TooLarge
            << "";
        QTest::newRow("ftp address") << "ftp://127.0.0.1:{port}/page" << Answer() << false << "error"
                                     << fw::HttpError::Unsupported << "";
        QTest::newRow("file address") << "file:///etc/hostname" << Answer() << false << "error"
                                      << fw::HttpError::Unsupported << "";
        QTest::newRow("not an address") << "no address at all" << Answer() << false << "error"
                                        << fw::HttpError::Unsupported << "";
        QTest::newRow("empty address") << "" << Answer() << false << "error" << fw::HttpError::Unsupported << "";

        // Framing and codings as RFC 9112 has them; numbers that do not parse fail, never overflow.
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("two gzip members, both inflated")
            << page << Answer::page(200, twoGzipMembers, {"Content-Encoding: gzip"}) << false << "page" << 200
            << "first second";
        QTest::newRow("gzip and chunked on one line")
            << page
            << Answer::raw(ok + "Transfer-Encoding: gzip, chunked\r\n\r\n1e\r\n" + gzippedText + "\r\n0\r\n\r\n")
            << false << "page" << 200 << "plain text";
        QTest::newRow("gzip and chunked on two lines")
            << page
            << Answer::raw(ok + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n1e\r\n" + gzippedText +
                           "\r\n0\r\n\r\n")
            << false << "page" << 200 << "plain text";
        QTest::newRow("chunk extensions dropped")
            << page << Answer::raw(chunked + "5;name=value\r\nhello\r\n0\r\n\r\n") << false << "page" << 200
            << "hello";
        QTest::newRow("trailers after the last chunk")
            << page << Answer::raw(chunked + "5\r\nhello\r\n0\r\nX-Checksum: 1\r\n\r\n") << false << "page" << 200
            << "hello";
        QTest::newRow("chunks over a length past the limit")
            << page
            << Answer::raw(ok + "Content-Length: 9999999\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            << false << "page" << 200 << "hello";
        QTest::newRow("an interim 100 before the answer")
            << page << Answer::raw("HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok") << false
            << "page" << 200 << "ok";
        QTest::newRow("204 with a length, the connection held open")
            << page << Answer::silent("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << false << "page"
            << 204 << "";
        QTest::newRow("the same length twice") << page
                                               << Answer::raw(ok + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello")
                                               << false << "page" << 200 << "hello";
        QTest::newRow("two lengths that differ")
            << page << Answer::raw(ok + "Content-Length: 5\r\nContent-Length: 3\r\n\r\nhello") << false << "error"
            << fw::HttpError::Protocol << "";
        QTest::newRow("+5 as a length") << page << Answer::raw(ok + "Content-Length: +5\r\n\r\nhello") << false
                                        << "error" << fw::HttpError::Protocol << "";
        QTest::newRow("a negative length") << page << Answer::raw(ok + "Content-Length: -5\r\n\r\nhello") << false
                                           << "error" << fw::HttpError::Protocol << "";
        QTest::newRow("0x5 as a chunk size")
            << page << Answer::raw(chunked + "4\r\nabcd\r\n0x5\r\nhello\r\n0\r\n\r\n") << false << "error"
            << fw::HttpError::Protocol << "";
        QTest::newRow("a chunk size past any length")
            << page << Answer::raw(chunked + "4\r\nabcd\r\n1" + QByteArray(16, 'f') + "\r\nhello\r\n0\r\n\r\n")
            << false << "error" << fw::HttpError::Protocol << "";
        QTest::newRow("the largest chunk size after a first chunk, then the close")
            << page << Answer::raw(chunked + "4\r\nabcd\r\n7fffffffffffffff\r\nhello") << false << "error"
            << fw::HttpError::Closed << "";
        QTest::newRow("a status line with a status of four digits")
            << page << Answer::raw("HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nok") << false << "error"
            << fw::HttpError::Protocol << "";
    }

    void serverBehaviours()
    {
        QFETCH(QString, address);
        QFETCH(Answer, answer);
        QFETCH(bool, atConnect);
        testing::Program program;
        LoopbackServer server;
        if (atConnect)
            server.onConnect(answer);
        else
            server.on("/page", answer);
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort());
        address.replace(QStringLiteral("{server}"), server.url())
            .replace(QStringLiteral("{port}"), QString::number(server.port()))
            .replace(QStringLiteral("{closed}"), closed);

        auto& w = fw::ref<httptest>();
        w.first->Get(address);
        QVERIFY(w.events.isEmpty()); // never from inside the call
        QVERIFY(w.first->busy());
        QTRY_COMPARE_WITH_TIMEOUT(w.events.size(), 1, 10000);
        QTRY_COMPARE(server.openConnections(), 0); // an endless answer too has been cut off

        const Event& e = w.events.first();
        QCOMPARE(e.socket, QStringLiteral("first"));
        QTEST(e.kind, "event");
        QTEST(e.value, "value");
        QTEST(e.body, "body");
        if (e.kind == u"page")
            QCOMPARE(e.url, address);
        QVERIFY(!w.first->busy());
        for (const QByteArray& request : server.requests())
            QVERIFY2(request.startsWith("GET /page HTTP/1.0\r\n"), request.constData()); // no redirect followed
    }

    void stalledRequestFails_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("streams"); // whether the server keeps sending all the while
        QTest::newRow("accepts and never answers") << Answer::silent() << false;
        QTest::newRow("part of the body, then nothing")
            << Answer::silent("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345") << false;
        // A header line that grows slowly (here 1 KiB every 30 ms) and stays within the limit
        // for the time the test takes.
        QTest::newRow("a header line that never ends")
            << Answer::inPieces(QList<QByteArray>{"HTTP/1.1 200 OK\r\nX-Filler: "} +
                                QList<QByteArray>(2000, QByteArray(1024, 'x')))
            << true;
    }

    // On the manual clock: no progress for the time-out fails the request with its own code.
    void stalledRequestFails()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, streams);
        testing::Program program;
        LoopbackServer server;
        server.on("/page", answer);
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(server.requests().size(), 1);
        if (streams)
            QTRY_VERIFY(server.bytesSent() > 32 * 1024);
        program.clock.advance(fw::HttpStallTimeout - 1);
        QVERIFY(w.events.isEmpty());
        program.clock.advance(1);
        QCOMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).kind, QStringLiteral("error"));
        QCOMPARE(w.events.at(0).value, fw::HttpError::Stalled);
        QVERIFY(!w.first->busy());
        QTRY_COMPARE(server.openConnections(), 0); // the client let go
        program.clock.advance(fw::HttpStallTimeout * 2);
        QCOMPARE(w.events.size(), 1);
    }

    // An answer that comes just before the time-out is heard; the timer stops with it.
    void slowAnswerWithinTheTimeOut()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::page(200, "late").held());
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(server.heldCount(), 1);
        program.clock.advance(fw::HttpStallTimeout - 1);
        server.release();
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).kind, QStringLiteral("page"));
        QCOMPARE(w.events.at(0).body, QStringLiteral("late"));
        program.clock.advance(fw::HttpStallTimeout * 2);
        QCOMPARE(w.events.size(), 1);
    }

    // On the manual clock: bytes that arrive are progress, yet a request that
    // trickles ends HttpRequestTimeout after its start.
    void tricklingRequestEndsAtItsDeadline()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::silent("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1"));
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(server.requests().size(), 1);
        for (int step = 0; step < 2; ++step) {
            program.clock.advance(fw::HttpStallTimeout * 2 / 3); // 20 s, then 40 s after the start
            server.sendMore("x");
            // Read once the stall timer starts over.
            QTRY_VERIFY(program.clock.isDueAt(program.clock.now() + fw::HttpStallTimeout));
            QVERIFY(w.events.isEmpty());
        }
        program.clock.advance(fw::HttpRequestTimeout - fw::HttpStallTimeout * 4 / 3 - 1);
        QVERIFY(w.events.isEmpty());
        program.clock.advance(1);
        QCOMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).value, fw::HttpError::Stalled);
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // A header line folded onto the next (obsolete, still sent) is one value.
    void foldedHeaderLineIsUnfolded()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::raw("HTTP/1.1 200 OK\r\nX-Note: one\r\n\ttwo\r\n  three\r\nContent-Length: 2\r\n\r\nok"));
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).body, QStringLiteral("ok"));
        QCOMPARE(fw::headerValue(w.events.at(0).headers, u"X-Note"), QStringLiteral("one two three"));
    }

    void tls_data()
    {
        QTest::addColumn<QString>("certificate"); // the server's, made by tests/makecerts.sh
        QTest::addColumn<QString>("host");        // in the address: a name (SNI) or 127.0.0.1
        QTest::addColumn<bool>("trustTestCA");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("body");
        const Answer page = Answer::page(200, "secret news");
        const QString name = QStringLiteral("ombrelux.test");
        QTest::newRow("a good certificate, by name") << "good" << name << true << page << "page" << 200
                                                     << "secret news";
        QTest::newRow("a good certificate, by address") << "good" << "127.0.0.1" << true << page << "page" << 200
                                                        << "secret news";
        QTest::newRow("a CA the system does not know")
            << "good" << name << false << page << "error" << fw::HttpError::Tls << "";
        QTest::newRow("signed by an unknown CA") << "unknownca" << name << true << page << "error"
                                                 << fw::HttpError::Tls << "";
        QTest::newRow("self-signed") << "selfsigned" << name << true << page << "error" << fw::HttpError::Tls << "";
        QTest::newRow("expired") << "expired" << name << true << page << "error" << fw::HttpError::Tls << "";
        QTest::newRow("for another name") << "wrongname" << name << true << page << "error" << fw::HttpError::Tls
                                          << "";
        QTest::newRow("a body up to the close, closed with close_notify")
            << "good" << name << true << Answer::raw("HTTP/1.1 200 OK\r\n\r\nto the end") << "page" << 200
            << "to the end";
        QTest::newRow("a body by its length, cut without close_notify")
            << "good" << name << true << Answer::cutAfter("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nto the e")
            << "error" << fw::HttpError::Closed << "";
        // Only close_notify tells the server's end from a cut that anyone on the way can make.
        QTest::newRow("a body up to the close, cut without close_notify")
            << "good" << name << true << Answer::cutAfter("HTTP/1.1 200 OK\r\n\r\nto the e") << "error"
            << fw::HttpError::Closed << "";
        QTest::newRow("a body by its length, whole, closed without close_notify")
            << "good" << name << true << Answer::cutAfter("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nto the end")
            << "page" << 200 << "to the end";
        QTest::newRow("chunks, whole, closed without close_notify")
            << "good" << name << true
            << Answer::cutAfter("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nend\r\n0\r\n\r\n")
            << "page" << 200 << "end";
        QTest::newRow("a 204, closed without close_notify")
            << "good" << name << true << Answer::cutAfter("HTTP/1.1 204 No Content\r\n\r\n") << "page" << 204 << "";
    }

    void tls()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, host);
        QFETCH(bool, trustTestCA);
        QFETCH(Answer, answer);
        testing::Program program;
        LoopbackServer server({certificates + u'/' + certificate + QStringLiteral(".crt"),
                               certificates + QStringLiteral("/server.key")});
        server.on("/page", answer);
        fw::httpTestSettings() = {trustTestCA ? certificates + QStringLiteral("/ca.crt") : QString(),
                                  {"ombrelux.test:" + QByteArray::number(server.port()) + ":127.0.0.1"}};
        const auto reset = qScopeGuard([] { fw::httpTestSettings() = {}; });
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(host, QStringLiteral("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(w.events.size(), 1, 10000);
        QTEST(w.events.at(0).kind, "event");
        QTEST(w.events.at(0).value, "value");
        QTEST(w.events.at(0).body, "body");
        QCOMPARE(server.clientHellos().size(), 1);
        if (host == u"ombrelux.test") // the name goes out in the ClientHello (SNI)
            QVERIFY(server.clientHellos().at(0).contains("ombrelux.test"));
    }

    // A name whose first address drops every packet: the next one answers,
    // and the page comes well before any time-out.
    void deadFirstAddressIsPassedOver()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::page(200, "by the second address"));
        // [::1] on the server's port, its queue of connections full: the kernel drops further SYNs.
        const int dead = ::socket(AF_INET6, SOCK_STREAM, 0);
        const int filler = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const auto closeBoth = qScopeGuard([=] {
            ::close(filler);
            ::close(dead);
        });
        const int on = 1;
        ::setsockopt(dead, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(server.port());
        if (::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(dead, 0) != 0)
            QSKIP("no ::1 on this machine");
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        QTest::qWait(50);

        const QByteArray port = QByteArray::number(server.port());
        fw::httpTestSettings().resolve = {"dual.test:" + port + ":[::1],127.0.0.1"};
        const auto reset = qScopeGuard([] { fw::httpTestSettings() = {}; });
        auto& w = fw::ref<httptest>();
        w.first->Get(QStringLiteral("http://dual.test:") + QString::fromLatin1(port) + QStringLiteral("/page"));
        QTRY_COMPARE_WITH_TIMEOUT(w.events.size(), 1, 5000);
        QCOMPARE(w.events.at(0).body, QStringLiteral("by the second address"));
    }

    // A proxy named with its login in the environment is given that login.
    void proxyLoginFromTheEnvironment()
    {
        testing::Program program;
        LoopbackServer proxy;
        proxy.on("/news.txt", Answer::page(200, "through the proxy"));
        qputenv("http_proxy", "http://ann:p%40ss@127.0.0.1:" + QByteArray::number(proxy.port()));
        const auto noProxy = qScopeGuard([] { qunsetenv("http_proxy"); });
        auto& w = fw::ref<httptest>();
        w.first->Get(QStringLiteral("http://version.example/news.txt"));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).body, QStringLiteral("through the proxy"));
        QCOMPARE(proxy.requests().size(), 1);
        QVERIFY(proxy.requests().at(0).startsWith("GET http://version.example/news.txt HTTP/1.0\r\n"));
        QVERIFY(proxy.requests().at(0).contains("\r\nProxy-Authorization: Basic " + QByteArray("ann:p@ss").toBase64() +
                                                "\r\n"));
    }

    void exactRequestBytes()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::page(200, "ok", {"Set-Cookie: session=1"}));
        auto& w = fw::ref<httptest>();
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n";
        // Nothing but these: no User-Agent, no Connection, no compression asked for.
        const QByteArray own = "\r\n";

        // The query goes out as the caller encoded it.
        w.first->Get(server.url(QStringLiteral("/page?q=a%20b%0Ac%2Bd%25e%26f%3Dg+h&x=1")));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(fw::headerValue(w.events.at(0).headers, u"SET-COOKIE"), QStringLiteral("session=1"));
        QCOMPARE(server.requests().at(0), "GET /page?q=a%20b%0Ac%2Bd%25e%26f%3Dg+h&x=1 HTTP/1.0\r\n" + host +
                                              "Accept: */*\r\nAccept-Language: en\r\n" + own);

        // The program's headers stay for later requests; setting one again replaces it.
        w.first->SetRequestHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
        w.first->SetRequestHeader(QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded"));
        w.first->SetRequestHeader(QStringLiteral("cache-control"), QStringLiteral("no-cache"));
        w.first->Post(server.url(QStringLiteral("/page?status=caf%C3%A9")), {});
        QTRY_COMPARE(w.events.size(), 2);
        const QByteArray headers = host + "Accept: */*\r\nAccept-Language: en\r\ncache-control: no-cache\r\n"
                                          "Content-type: application/x-www-form-urlencoded\r\n";
        QCOMPARE(server.requests().at(1),
                 "POST /page?status=caf%C3%A9 HTTP/1.0\r\n" + headers + "Content-length: 0\r\n" + own);
        w.first->Post(server.url(QStringLiteral("/page")), "line one\r\nline two\xC3\xA9");
        QTRY_COMPARE(w.events.size(), 3);
        QCOMPARE(server.requests().at(2), "POST /page HTTP/1.0\r\n" + headers + "Content-length: 20\r\n" + own +
                                              "line one\r\nline two\xC3\xA9");

        // Without a Content-Type of the program's, a POST carries none.
        w.second->Post(server.url(QStringLiteral("/page")), "a=1");
        QTRY_COMPARE(w.events.size(), 4);
        QCOMPARE(server.requests().at(3), "POST /page HTTP/1.0\r\n" + host +
                                              "Accept: */*\r\nAccept-Language: en\r\nContent-length: 3\r\n" + own +
                                              "a=1");
    }

    void headerFloodIsCutOff_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<qint64>("sentAtMost"); // by the time the error comes; 0: no bound
        // 'x' as fast as the connection takes it, until the client lets go.
        QTest::newRow("a header line that never ends, sent fast")
            << Answer::endlessAfter("HTTP/1.1 200 OK\r\nX-Filler: ") << qint64(0);
        // 10 MB of header lines in 64 KiB pieces, a moment apart.
        QList<QByteArray> pieces{"HTTP/1.1 200 OK\r\n"};
        const QByteArray lines = ("X-Filler: " + QByteArray(1012, 'h') + "\r\n").repeated(64);
        for (int i = 0; i < 160; ++i)
            pieces.append(lines);
        pieces.append("\r\nok");
        QTest::newRow("10 MB of header lines") << Answer::inPieces(pieces) << 3 * fw::HttpHeaderLimit;
    }

    // Header lines are refused as they pass the limit, not once the server stops sending them.
    void headerFloodIsCutOff()
    {
        QFETCH(Answer, answer);
        QFETCH(qint64, sentAtMost);
        testing::Program program;
        LoopbackServer server;
        server.on("/page", answer);
        auto& w = fw::ref<httptest>();
        qint64 sentAtError = -1;
        w.first->onError = [&](int code) {
            w.events.append({QStringLiteral("first"), QStringLiteral("error"), code, {}, {}, {}});
            sentAtError = server.bytesSent();
        };
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).value, fw::HttpError::TooLarge);
        QTRY_COMPARE(server.openConnections(), 0); // the client closed the connection
        if (sentAtMost)
            QVERIFY2(sentAtError <= sentAtMost, QByteArray::number(sentAtError).constData());
    }

    // Hundreds of header lines within the limit all reach the page event.
    void manyHeaderLinesAreKept()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/page", Answer::page(200, "ok", fillerLines(500)));
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/page")));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).kind, QStringLiteral("page"));
        QVERIFY(w.events.at(0).headers.size() >= 500);
        QCOMPARE(fw::headerValue(w.events.at(0).headers, u"x-filler-0"), QStringLiteral("h"));
        QCOMPARE(fw::headerValue(w.events.at(0).headers, u"X-Filler-499"), QStringLiteral("h"));
    }

    void heldAnswerLeavesTheWindowWorking()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/slow", Answer::page(200, "at last").held());
        auto& w = fw::ref<httptest>();
        w.first->Get(server.url(QStringLiteral("/slow")));
        QTRY_COMPARE(server.heldCount(), 1);

        program.clock.advance(1000);
        QCOMPARE(w.ticks, 2);
        w.button->Push();
        testing::click(*w.button);
        QCOMPARE(w.pushes, 2);
        w.Hide(); // a hidden window still hears its sockets
        QVERIFY(w.events.isEmpty());
        QVERIFY(w.first->busy());

        server.release();
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).body, QStringLiteral("at last"));
        QVERIFY(!w.visible());
    }

    void oneRequestAtATime()
    {
        testing::Program program;
        LoopbackServer server;
        server.on("/slow", Answer::page(200, "slow").held());
        server.on("/fast", Answer::page(200, "fast"));
        server.on("/next", Answer::page(200, "next"));
        auto& w = fw::ref<httptest>();

        // A new request abandons the one in flight: its answer never comes.
        w.first->Get(server.url(QStringLiteral("/slow")));
        QTRY_COMPARE(server.heldCount(), 1);
        w.first->Get(server.url(QStringLiteral("/fast")));
        QTRY_COMPARE(w.events.size(), 1);
        QCOMPARE(w.events.at(0).body, QStringLiteral("fast"));
        QTRY_COMPARE(server.heldCount(), 0); // the abandoned request's connection is gone

        // A handler may start the next request on its own socket.
        w.first->onPageReceived = [&w, &server](const QString&, int, const fw::HttpHeaders&, const QString& body) {
            w.events.append({QStringLiteral("first"), QStringLiteral("page"), 200, {}, {}, body});
            if (body == u"fast")
                w.first->Get(server.url(QStringLiteral("/next")));
        };
        w.first->Get(server.url(QStringLiteral("/fast")));
        QTRY_COMPARE(w.events.size(), 3);
        QCOMPARE(w.events.at(2).body, QStringLiteral("next"));
        QVERIFY(!w.first->busy());
    }

    void closedWindowHearsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed while both requests wait") << "close";
        QTest::newRow("closed by one socket's handler while the other waits") << "close from handler";
        QTest::newRow("deleted while both requests wait") << "delete";
    }

    void closedWindowHearsNothing()
    {
        QFETCH(QString, how);
        testing::Program program;
        LoopbackServer server;
        server.on("/a", Answer::page(200, "a").held());
        server.on("/b", Answer::page(200, "b").held());
        auto& w = fw::ref<httptest>();
        bool firstRan = false;
        bool secondRan = false;
        w.first->onPageReceived = [&](const QString&, int, const fw::HttpHeaders&, const QString&) {
            firstRan = true;
            w.Close();
            w.first->Get(server.url(QStringLiteral("/a"))); // a closed window starts nothing
        };
        w.second->onPageReceived = [&](const QString&, int, const fw::HttpHeaders&, const QString&) {
            secondRan = true;
        };
        w.second->onError = [&](int) { secondRan = true; };
        w.second->Get(server.url(QStringLiteral("/b")));
        QTRY_COMPARE(server.heldCount(), 1);
        if (how == u"close from handler")
            server.on("/a", Answer::page(200, "a")); // its handler closes the window while /b waits
        w.first->Get(server.url(QStringLiteral("/a")));

        if (how == u"close from handler") {
            QTRY_VERIFY(firstRan);
        } else {
            QTRY_COMPARE(server.heldCount(), 2);
            if (how == u"close")
                w.Close();
            else
                fw::registry::clear();
        }
        QTRY_COMPARE(server.openConnections(), 0); // the requests in flight were aborted
        server.release();
        QCoreApplication::processEvents();
        QCOMPARE(secondRan, false);
        QCOMPARE(server.requests().size(), 2);
        testing::settle();
    }

    void authentication_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QList<bool>>("replies"); // what the handler returns, in turn; none: no handler
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("spins"); // the handler runs the event loop before it answers, as a keyring wait does

        const Answer challenge = Answer::page(401, "who are you?", {"WWW-Authenticate: Basic realm=\"posts\""});
        const Answer bare = Answer::page(401, "still no");
        const Answer welcome = Answer::page(200, "welcome");
        QTest::newRow("sent again with the credentials")
            << QList<Answer>{challenge, welcome} << QList<bool>{true} << 2 << 200 << "welcome" << false;
        // The server closes the 401's connection, cut short or not, while the handler waits: no failure.
        QTest::newRow("a 401 closed while the handler waits")
            << QList<Answer>{challenge, welcome} << QList<bool>{true} << 2 << 200 << "welcome" << true;
        QTest::newRow("a 401 cut short while the handler waits")
            << QList<Answer>{Answer::raw("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"posts\"\r\n"
                                         "Content-Length: 100\r\n\r\nwho"),
                             welcome}
            << QList<bool>{true} << 2 << 200 << "welcome" << true;
        // A 401 that is not answered with credentials is the request's failure, code 401.
        QTest::newRow("refused by the handler: the 401 is the failure")
            << QList<Answer>{challenge, welcome} << QList<bool>{false} << 1 << 401 << "" << false;
        QTest::newRow("a second 401 asks again; refused, it is the failure")
            << QList<Answer>{challenge, bare, welcome} << QList<bool>{true, false} << 2 << 401 << "" << false;
        QTest::newRow("no handler: the 401 is the failure")
            << QList<Answer>{challenge, welcome} << QList<bool>{} << 1 << 401 << "" << false;
    }

    void authentication()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(QList<bool>, replies);
        QFETCH(bool, spins);
        testing::Program program;
        LoopbackServer server;
        server.on("/statuses/update.xml", answers);
        auto& w = fw::ref<httptest>();
        QList<fw::HttpHeaders> asked;
        bool startedEmpty = true;
        if (!replies.isEmpty())
            w.first->onAuthenticationRequired = [&](const fw::HttpHeaders& headers, QString& user, QString& password) {
                startedEmpty = startedEmpty && user.isEmpty() && password.isEmpty();
                if (spins)
                    QTest::qWait(300);
                user = QStringLiteral("ann");
                password = QStringLiteral("pässword:1");
                asked.append(headers);
                return replies.value(asked.size() - 1);
            };
        w.first->SetRequestHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
        w.first->Post(server.url(QStringLiteral("/statuses/update.xml?status=hi%20there")), "body");
        QTRY_COMPARE(w.events.size(), 1);
        QTRY_COMPARE(server.openConnections(), 0);

        QCOMPARE(asked.size(), replies.size());
        QVERIFY(startedEmpty);
        if (!asked.isEmpty())
            QCOMPARE(fw::headerValue(asked.first(), u"www-authenticate"), QStringLiteral("Basic realm=\"posts\""));
        QTEST(int(server.requests().size()), "requests");
        QTEST(w.events.at(0).value, "status");
        QTEST(w.events.at(0).body, "body");
        QCOMPARE(w.events.at(0).kind, w.events.at(0).value == 200 ? QStringLiteral("page") : QStringLiteral("error"));

        // Credentials never go before a 401; a resend is the same request with them.
        const QByteArray original = server.requests().at(0);
        QVERIFY(!original.contains("Authorization"));
        for (const QByteArray& again : server.requests().mid(1)) {
            QVERIFY(again.contains("\r\nAuthorization: Basic " + QByteArray("ann:pässword:1").toBase64() + "\r\n"));
            QCOMPARE(withoutAuthorization(again), original);
        }

        // The next request starts without credentials again.
        server.on("/statuses/update.xml", Answer::page(200, "fine"));
        w.first->Get(server.url(QStringLiteral("/statuses/update.xml")));
        QTRY_COMPARE(w.events.size(), 2);
        QVERIFY(!server.requests().last().contains("Authorization"));
    }

    void credentialsOnlyWhereTheyStayPrivate_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("may");
        QTest::newRow("https") << "https://posting.example/statuses" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("http to 127.9.8.7") << "http://127.9.8.7/x" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080/x" << true;
        QTest::newRow("http to localhost") << "http://LocalHost/x" << true;
        QTest::newRow("http to a name") << "http://posting.example/statuses" << false;
        QTest::newRow("http to a name starting like loopback") << "http://127.0.0.1.example/x" << false;
        QTest::newRow("http to a name under localhost's") << "http://localhost.example/x" << false;
        QTest::newRow("http to another address") << "http://10.0.0.1/x" << false;
        QTest::newRow("ftp to loopback") << "ftp://127.0.0.1/x" << false;
    }

    void credentialsOnlyWhereTheyStayPrivate()
    {
        QFETCH(QString, address);
        QTEST(fw::mayCarryCredentials(QUrl(address)), "may");
    }

    void noCredentialsOverPlainHttpToAnotherHost()
    {
        // The loopback server stands in as the proxy that carries plain http to another host.
        testing::Program program;
        LoopbackServer proxy;
        proxy.on("/statuses/update.xml", Answer::page(401, "who are you?", {"WWW-Authenticate: Basic realm=\"x\""}));
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
        qputenv("no_proxy", "127.0.0.1"); // the program's other requests go to loopback servers
        const auto noProxy = qScopeGuard([] {
            qunsetenv("http_proxy");
            qunsetenv("no_proxy");
        });
        auto& w = fw::ref<httptest>();
        int asked = 0;
        w.first->onAuthenticationRequired = [&](const fw::HttpHeaders&, QString& user, QString& password) {
            ++asked;
            user = QStringLiteral("ann");
            password = QStringLiteral("secret");
            return true;
        };
        w.first->Post(QStringLiteral("http://posting.example/statuses/update.xml?status=hi"), {});
        QTRY_COMPARE(w.events.size(), 1);

        QCOMPARE(asked, 0);
        QCOMPARE(w.events.at(0).value, 401);
        QCOMPARE(proxy.requests().size(), 1);
        QVERIFY(proxy.requests().at(0).startsWith("POST http://posting.example/statuses/update.xml?status=hi "));
        QVERIFY(!proxy.requests().at(0).contains("Authorization"));
    }

    void initTestCase()
    {
        static QTemporaryDir folder;
        QVERIFY(folder.isValid());
        certificates = folder.path();
        QProcess make;
        make.start(QStringLiteral(TESTS_SOURCE_DIR "/makecerts.sh"), {certificates});
        QVERIFY(make.waitForFinished(30000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    }

    void layoutSocketsAreControls()
    {
        testing::Program program;
        auto& w = fw::ref<httptest>();
        QCOMPARE(w.socket(QStringLiteral("first")), w.first);
        QCOMPARE(w.socket(QStringLiteral("second")), w.second);
        QCOMPARE(w.socket(QStringLiteral("ticker")), nullptr);
        QCOMPARE(w.control(QStringLiteral("first")), nullptr);
    }
};

QTEST_MAIN(HttpTest)
#include "tst_http.moc"
