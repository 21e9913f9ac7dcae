// The HTTP client's sockets: a module of its own, linked with the network
// library, loaded by the framework at the first request.
#include "framework/http.h"
#include "framework/transport.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QUrl>

#include <utility>

namespace {

using namespace fw;

// The socket's errors as the codes of the error event. A close by the server
// never gets here: it may end a body, so the parser judges it.
constexpr std::pair<QAbstractSocket::SocketError, int> errorCodes[] = {
    {QAbstractSocket::ConnectionRefusedError, HttpError::Refused},
    {QAbstractSocket::ProxyConnectionRefusedError, HttpError::Refused},
    {QAbstractSocket::ProxyConnectionClosedError, HttpError::Closed},
    {QAbstractSocket::HostNotFoundError, HttpError::HostNotFound},
    {QAbstractSocket::ProxyNotFoundError, HttpError::HostNotFound},
    {QAbstractSocket::SocketTimeoutError, HttpError::TimedOut},
    {QAbstractSocket::ProxyConnectionTimeoutError, HttpError::TimedOut},
    {QAbstractSocket::SslHandshakeFailedError, HttpError::Tls}, {QAbstractSocket::SslInternalError, HttpError::Tls},
    {QAbstractSocket::SslInvalidUserDataError, HttpError::Tls},
    {QAbstractSocket::ProxyProtocolError, HttpError::Protocol},
    // Everything else is HttpError::Other.
};

// A linear search of the table, where an error it does not list falls to HttpError::Other.
int codeOf(QAbstractSocket::SocketError error)
{
    for (const auto& [socketError, code] : errorCodes)
        if (socketError == error)
            return code;
    return HttpError::Other;
}

// One connection over a Qt socket, TLS or plain. The socket is its child and dies with it, and the
// socket's signals turn into the transport's ready, written, readable, closed and error calls.
class SocketConnection final : public QObject, public transport::Connection {
public:
    SocketConnection(bool tls, QString host, quint16 port, const QNetworkProxy& proxy, qint64 readAhead)
        : socket_(tls ? new QSslSocket(this) : new QTcpSocket(this)), tls_(tls), host_(std::move(host)), port_(port)
    {
        socket_->setProxy(proxy);
        // Caps how many bytes Qt buffers ahead of reads; zero means no cap.
        socket_->setReadBufferSize(readAhead);
        // Over TLS the connection is ready only once the handshake has ended, not at the TCP
        // connect, so nothing is written before encryption.
        if (tls_)
            connect(static_cast<QSslSocket*>(socket_), &QSslSocket::encrypted, this, [this] { onReady(); });
        else
            connect(socket_, &QTcpSocket::connected, this, [this] { onReady(); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] { onWritten(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadable(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { onClosed(); });
        connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A remote close takes the same path as disconnected; every other error is turned into
            // a code by codeOf.
            if (error == QAbstractSocket::RemoteHostClosedError)
                onClosed();
            else
                onError(codeOf(error));
        });
    }

    void start() override
    {
        if (tls_)
            static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(host_, port_); // verified against the system's CAs
        else
            socket_->connectToHost(host_, port_);
    }
    void write(const QByteArray& bytes) override { socket_->write(bytes); }
    QByteArray readAll() override { return socket_->readAll(); }
    qint64 bytesAvailable() const override { return socket_->bytesAvailable(); }
    void dispose() override
    {
        // Signals are cut first, so that abort's own disconnected or error signal reaches no
        // handler. The deletion then waits for the event loop.
        disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        deleteLater();
    }

private:
    QTcpSocket* socket_;
    bool tls_;
    QString host_;
    quint16 port_;
};

class SocketNetwork final : public transport::Network {
public:
    transport::ConnectionPtr connection(const QUrl& url, qint64 readAhead, bool& viaHttpProxy) override
    {
        // Only the scheme decides TLS: "https" gives TLS, and anything else is plain.
        const bool tls = url.scheme() == u"https";
        QString host = url.host();
        quint16 port = quint16(url.port(tls ? 443 : 80));
        // Plain http goes to an http proxy as a whole address; anything else
        // goes through the proxy's tunnel.
        QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
        // viaHttpProxy tells the caller to send the whole address, as an HTTP proxy expects for
        // plain http.
        viaHttpProxy =
            !tls && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
        if (viaHttpProxy) {
            // The socket dials the proxy itself and speaks HTTP to it directly, so the socket gets
            // no proxy of its own.
            host = proxy.hostName();
            port = proxy.port();
            proxy = QNetworkProxy(QNetworkProxy::NoProxy);
        } else if (proxy.type() != QNetworkProxy::HttpProxy && proxy.type() != QNetworkProxy::Socks5Proxy) {
            // Only HTTP and SOCKS5 proxies stay as socket proxies, the HTTP one tunnelling a TLS
            // connection. Any other kind, an empty answer or a caching proxy for https included,
            // means a direct connection.
            proxy = QNetworkProxy(QNetworkProxy::NoProxy);
        }
        // Nothing is dialed until start is called.
        return transport::ConnectionPtr(new SocketConnection(tls, host, port, proxy, readAhead));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT fw::transport::Network* ombrelux_network()
{
    // Made at the first call and kept for the life of the process, so every caller gets the same
    // object.
    static SocketNetwork network;
    return &network;
}
