/*
 * Serves scripted HTTP or HTTPS answers on localhost for tests. Listener hands each connection to
 * accept(), and readFrom() buffers its bytes until requestLength() finds a whole request. The
 * request is then recorded, its path picks the next scripted Answer (a 404 page when none is set),
 * and respond() either writes it at once or keeps it in held_ until release(). An answer set with
 * onConnect() skips reading altogether. Answers can arrive in delayed pieces, end in a cut or
 * reset, stay silent or stream without end, so tests can provoke partial and broken transfers.
 */
#include "loopbackserver.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

namespace testing {

namespace {

// A status not listed here gets the generic phrase "Status"; only the number in front of it
// varies.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The request is complete once its header lines and Content-Length bytes of body are in.
qsizetype requestLength(const QByteArray& buffer)
{
    // The headers end at the first blank line; -1 tells the caller to wait for more bytes.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names are matched without regard to case; the last Content-Length line wins, and
        // without one the body length is 0. Example: with the blank line at index 100 and
        // "Content-Length: 5", the request needs 100 + 4 + 5 = 109 bytes, and a 108-byte buffer
        // still gives -1.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qsizetype total = end + 4 + length;
    return buffer.size() >= total ? total : -1;
}

// The path of a request line's target, without its query; a proxy's absolute target too.
QByteArray pathOf(const QByteArray& request)
{
    const QList<QByteArray> parts = request.left(request.indexOf("\r\n")).split(' ');
    // The target is the second space-separated field of the first line; value(1) gives an empty
    // target when there is none.
    QByteArray target = parts.value(1);
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

constexpr qint64 fillSize = 64 * 1024;

} // namespace

Answer Answer::page(int status, const QByteArray& body, const QList<QByteArray>& headerLines)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const QByteArray& line : headerLines)
        bytes += line + "\r\n";
    // Content-Length is always taken from the body, and Connection: close asks the client not to
    // reuse the socket; the caller's header lines come first.
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return raw(bytes);
}

// A raw answer is one piece, written in a single write.
Answer Answer::raw(const QByteArray& bytes) { return inPieces({bytes}); }

Answer Answer::inPieces(const QList<QByteArray>& pieces)
{
    Answer a;
    a.pieces = pieces;
    return a;
}

Answer Answer::closeAtOnce()
{
    Answer a;
    a.kind = Kind::Close;
    return a;
}

Answer Answer::endless()
{
    Answer a;
    a.kind = Kind::Endless;
    // The header has no Content-Length, so the client can only treat the body as running until the
    // connection ends; feed() keeps writing it.
    a.pieces = {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"};
    return a;
}

Answer Answer::endlessAfter(const QByteArray& start)
{
    Answer a = endless();
    // endlessAfter keeps the endless kind but replaces the default header with the caller's own
    // opening bytes.
    a.pieces = {start};
    return a;
}

Answer Answer::resetAfter(const QByteArray& bytes)
{
    Answer a = raw(bytes);
    a.reset = true;
    return a;
}

Answer Answer::cutAfter(const QByteArray& bytes)
{
    Answer a = raw(bytes);
    a.cut = true;
    return a;
}

Answer Answer::silent(const QByteArray& bytes)
{
    Answer a;
    a.kind = Kind::Silent;
    a.pieces = {bytes};
    return a;
}

Answer Answer::held() const
{
    // held() returns a changed copy; the answer it was called on stays unheld.
    Answer a = *this;
    a.hold = true;
    return a;
}

// Hands each connection to the server: plain at once, TLS once its ClientHello is in.
class LoopbackServer::Listener final : public QTcpServer {
public:
    explicit Listener(LoopbackServer& server) : QTcpServer(&server), server_(server) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // A configured certificate path switches the server to TLS; the raw descriptor goes to
        // startTls() instead of a plain socket.
        if (!server_.tls_.certificate.isEmpty())
            return server_.startTls(descriptor);
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        server_.accept(socket);
    }

private:
    LoopbackServer& server_;
};

LoopbackServer::LoopbackServer(const TlsIdentity& tls) : tls_(tls), server_(new Listener(*this))
{
    // Port 0 lets the system pick a free port; port() reads back the one chosen.
    if (!server_->listen(QHostAddress::LocalHost, 0))
        QTest::qFail("the loopback server could not listen", __FILE__, __LINE__);
}

// The ClientHello is looked at where it waits (peeked, not read), then the
// handshake takes it.
void LoopbackServer::startTls(qintptr descriptor)
{
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, descriptor] {
        // The notifier is disabled and deleted on its first activation, so only the first readable
        // bytes lead to a peek and a socket.
        notifier->setEnabled(false);
        notifier->deleteLater();
        QByteArray hello(16 * 1024, '\0');
        // MSG_PEEK leaves the bytes in the kernel buffer, so the TLS socket still reads the same
        // ClientHello; up to 16 KiB are seen, and a failed recv (-1) stores an empty hello through
        // qMax.
        const ssize_t size = ::recv(int(descriptor), hello.data(), hello.size(), MSG_PEEK);
        hellos_.append(hello.left(qMax<ssize_t>(size, 0)));
        auto* socket = new QSslSocket(server_);
        socket->setSocketDescriptor(descriptor);
        QFile certificate(tls_.certificate), key(tls_.key);
        certificate.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        socket->setLocalCertificate(QSslCertificate(certificate.readAll()));
        // The key file is read as an elliptic-curve key.
        socket->setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        socket->setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
        socket->startServerEncryption();
        // The socket is registered before the handshake ends; its readyRead then delivers
        // decrypted request bytes to readFrom().
        accept(socket);
    });
}

LoopbackServer::~LoopbackServer() = default;

quint16 LoopbackServer::port() const { return server_->serverPort(); }

QString LoopbackServer::url(const QString& path) const { return url(QStringLiteral("127.0.0.1"), path); }

QString LoopbackServer::url(const QString& host, const QString& path) const
{
    const QString scheme = tls_.certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port()) + path;
}

void LoopbackServer::on(const QByteArray& path, const Answer& answer) { on(path, QList<Answer>{answer}); }

void LoopbackServer::on(const QByteArray& path, const QList<Answer>& answers)
{
    answers_.insert(path, answers);
    // Clearing the count makes a newly set list start again from its first answer.
    asked_.remove(path);
}

// The connect answer applies to every connection accepted after this call.
void LoopbackServer::onConnect(const Answer& answer) { atConnect_ = answer; }

void LoopbackServer::release()
{
    // held_ is emptied before any answer is written, and each copy has hold cleared so respond()
    // writes it instead of holding it again.
    const auto held = std::exchange(held_, {});
    for (const auto& [socket, answer] : held) {
        Answer now = answer;
        now.hold = false;
        respond(socket, now);
    }
}

quint16 LoopbackServer::closedPort()
{
    // The system picks a free port, which is unbound again when the probe closes, so nothing
    // listens there on return.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::sendMore(const QByteArray& bytes)
{
    // QPointer reads null for a socket already deleted after disconnecting, and only
    // still-connected sockets are written to.
    for (const QPointer<QTcpSocket>& socket : std::as_const(sockets_))
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            sent_ += socket->write(bytes);
            socket->flush();
        }
}

void LoopbackServer::accept(QTcpSocket* socket)
{
    {
        sockets_.append(socket);
        ++open_;
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // On disconnect the buffer and any held answer for the socket are dropped, so release()
        // never writes to a socket that is gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open_;
            buffers_.remove(socket);
            held_.removeIf([socket](const auto& h) { return h.first == socket; });
            socket->deleteLater();
        });
        if (atConnect_) {
            // Without a buffer, readFrom() ignores whatever this connection sends; the request is
            // neither recorded nor answered.
            buffers_.remove(socket);
            respond(socket, *atConnect_);
        }
    }
}

void LoopbackServer::readFrom(QTcpSocket* socket)
{
    if (!buffers_.contains(socket))
        return; // answered already; whatever else comes is not read
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype length = requestLength(buffer);
    if (length < 0)
        return;
    const QByteArray request = buffer.left(length);
    buffers_.remove(socket);
    requests_.append(request);

    const QByteArray path = pathOf(request);
    Answer answer = Answer::page(404, "no such page\n");
    if (answers_.contains(path)) {
        const QList<Answer>& list = answers_[path];
        // asked_ counts requests per path, and the last answer repeats once the list runs out:
        // with two answers, the third request gets index min(2, 1) = 1.
        answer = list.at(std::min<qsizetype>(asked_[path]++, list.size() - 1));
    }
    // The signal fires after the request is recorded and before any answer is written.
    emit requestReceived();
    if (answer.hold)
        held_.append({socket, answer});
    else
        respond(socket, answer);
}

void LoopbackServer::respond(QTcpSocket* socket, const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Kind::Close:
        // Close writes nothing and only ends the connection.
        socket->disconnectFromHost();
        break;
    case Answer::Kind::Bytes:
        writePieces(socket, answer.pieces, answer.reset, answer.cut);
        break;
    case Answer::Kind::Silent:
        // A silent answer writes its bytes and then leaves the connection open, sending nothing
        // more and never closing it.
        sent_ += socket->write(answer.pieces.value(0));
        break;
    case Answer::Kind::Endless:
        sent_ += socket->write(answer.pieces.value(0));
        // Each bytesWritten tops the outgoing buffer up again, so data keeps flowing until the
        // client stops reading or the connection ends.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
        feed(socket);
        break;
    }
}

void LoopbackServer::writePieces(QTcpSocket* socket, QList<QByteArray> pieces, bool reset, bool cut)
{
    if (!pieces.isEmpty()) {
        // pieces is a copy, so each step removes its own first piece and hands the rest to the
        // next timer.
        sent_ += socket->write(pieces.takeFirst());
        socket->flush();
    }
    if (pieces.isEmpty()) {
        if (cut) {
            QPointer<QTcpSocket> alive(socket);
            QTimer::singleShot(30, this, [alive] {
                if (!alive)
                    return;
                // Below TLS, so no close_notify goes out first.
                ::shutdown(int(alive->socketDescriptor()), SHUT_RDWR);
                alive->abort();
            });
            return;
        }
        if (!reset) {
            socket->disconnectFromHost();
            return;
        }
        // A zero linger time turns the close into a reset, once what was written has gone out.
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(30, this, [alive] {
            if (!alive)
                return;
            // l_onoff 1 with l_linger 0 makes the abort that follows send a reset instead of a
            // normal close.
            const linger now{1, 0};
            ::setsockopt(int(alive->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            alive->abort();
        });
        return;
    }
    // The next piece follows a moment later, so the client reads them apart.
    QPointer<QTcpSocket> alive(socket);
    // The remaining pieces and flags are captured by value; the QPointer stops the chain if the
    // socket was deleted in the meantime.
    QTimer::singleShot(30, this, [this, alive, pieces, reset, cut] {
        if (alive)
            writePieces(alive, pieces, reset, cut);
    });
}

void LoopbackServer::feed(QTcpSocket* socket)
{
    // At most one fillSize chunk is kept queued: with 0 bytes pending the loop writes 64 KiB once
    // and stops, because 65536 is not below 65536.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < fillSize)
        sent_ += socket->write(QByteArray(fillSize, 'x'));
}

} // namespace testing
