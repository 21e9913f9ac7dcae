#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace testing {

// What the loopback server does with one request.
struct Answer {
    enum class Kind { Bytes, Close, Endless, Silent };
    Kind kind = Kind::Bytes;
    QList<QByteArray> pieces; // written one after another, a short pause between, then the server closes
    bool hold = false;        // waits for LoopbackServer::release() before answering
    bool reset = false;       // ends with a reset (RST) in place of an orderly close
    bool cut = false;         // ends with the connection closed at once, over TLS without its close_notify

    // A page with its status, Content-Length, "Connection: close" and the extra header lines given.
    static Answer page(int status, const QByteArray& body, const QList<QByteArray>& headerLines = {});
    // Exactly these bytes, in the pieces given.
    static Answer raw(const QByteArray& bytes);
    static Answer inPieces(const QList<QByteArray>& pieces);
    // Closes the connection as soon as the request has arrived, answering nothing.
    static Answer closeAtOnce();
    // A 200 header without a length, then a body that never ends.
    static Answer endless();
    // These bytes, then 'x' without end: a header line that never ends, say.
    static Answer endlessAfter(const QByteArray& start);
    // These bytes, then the connection reset.
    static Answer resetAfter(const QByteArray& bytes);
    // These bytes, then the connection closed without TLS's close_notify.
    static Answer cutAfter(const QByteArray& bytes);
    // Writes these bytes (none by default), then nothing more, keeping the connection open.
    static Answer silent(const QByteArray& bytes = {});
    // This answer, held until release().
    Answer held() const;
};

// An HTTP server on 127.0.0.1 and an ephemeral port, in the test's own
// process and event loop. It answers each request by the path of its address
// (the query left out) and closes the connection; it records the exact bytes
// of every request. A path without an answer gets a 404 page.
// What a TLS server presents: files of its certificate and its key.
struct TlsIdentity {
    QString certificate;
    QString key;
};

class LoopbackServer : public QObject {
    Q_OBJECT
public:
    // Plain HTTP, or HTTPS with this identity.
    explicit LoopbackServer(const TlsIdentity& tls = {});
    ~LoopbackServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" (https for a TLS server) followed by the path given.
    QString url(const QString& path = {}) const;
    // The same with another host name in the address.
    QString url(const QString& host, const QString& path) const;
    // The first bytes each TLS client sent (its ClientHello, with the name it asked for).
    const QList<QByteArray>& clientHellos() const { return hellos_; }

    // Every request for path gets this answer.
    void on(const QByteArray& path, const Answer& answer);
    // The n-th request for path gets the n-th answer; the last one repeats.
    void on(const QByteArray& path, const QList<Answer>& answers);

    // Every connection gets this answer as soon as it is accepted, before any request
    // is read: for clients that wait for the server to speak first, as TLS does.
    void onConnect(const Answer& answer);

    // Sends the answers held so far.
    void release();
    // Writes these bytes to every connection still open (after a silent answer, say).
    void sendMore(const QByteArray& bytes);
    int heldCount() const { return int(held_.size()); }

    // The requests received, in order: request line, header lines and body, byte for byte.
    const QList<QByteArray>& requests() const { return requests_; }
    // Connections still open, and what the server has sent over all of them.
    int openConnections() const { return open_; }
    qint64 bytesSent() const { return sent_; }

    // A port on 127.0.0.1 where nothing listens: connections are refused.
    static quint16 closedPort();

signals:
    void requestReceived();

private:
    class Listener;
    void accept(QTcpSocket* socket);
    void startTls(qintptr descriptor);
    void readFrom(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Answer& answer);
    void writePieces(QTcpSocket* socket, QList<QByteArray> pieces, bool reset = false, bool cut = false);
    void feed(QTcpSocket* socket);

    TlsIdentity tls_;
    QTcpServer* server_;
    QList<QByteArray> hellos_;
    QList<QPointer<QTcpSocket>> sockets_;
    QHash<QByteArray, QList<Answer>> answers_;
    QHash<QByteArray, int> asked_;
    std::optional<Answer> atConnect_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QPair<QTcpSocket*, Answer>> held_;
    QList<QByteArray> requests_;
    int open_ = 0;
    qint64 sent_ = 0;
};

} // namespace testing
