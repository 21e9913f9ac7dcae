#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QUrl;

// The sockets under the HTTP client. They live in a module of their own that
// is loaded at the first request, so the network library and its chain
// (Kerberos, proxy discovery) stay off the road to the first paint.
namespace fw::transport {

// One connection for one request, plain or TLS, direct or through the
// application's proxy. Its events come from the event loop; none comes after
// dispose().
class Connection {
public:
    std::function<void()> onReady;         // connected (for TLS: encrypted); the request may go out
    std::function<void()> onWritten;       // bytes went out
    std::function<void()> onReadable;      // bytes arrived
    std::function<void()> onClosed;        // the peer closed the connection
    std::function<void(int code)> onError; // an HttpError code

    // Connects to the address the connection was made for.
    virtual void start() = 0;
    virtual void write(const QByteArray& bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Aborts the connection and frees it once the event loop is back: it may
    // be inside one of its own events.
    virtual void dispose() = 0;

protected:
    ~Connection() = default;
};

struct Disposer {
    void operator()(Connection* connection) const { connection->dispose(); }
};
using ConnectionPtr = std::unique_ptr<Connection, Disposer>;

class Network {
public:
    // A connection for an http or https address, not yet started. viaHttpProxy
    // tells whether it leads to an http proxy, which takes the whole address
    // in the request line. At most readAhead bytes wait unread.
    virtual ConnectionPtr connection(const QUrl& url, qint64 readAhead, bool& viaHttpProxy) = 0;

protected:
    ~Network() = default;
};

// Hands the sockets' module to the work once it is loaded: at once when it
// is, else from the event loop after a thread has loaded it (the first call
// starts that), so the main thread never waits for the libraries. nullptr
// (with a warning on the terminal) when it cannot be loaded. Work whose
// context has gone by then never runs.
void withNetwork(QObject* context, std::function<void(Network*)> work);

// The module's one entry point, extern "C" ombrelux_network().
using Entry = Network* (*)();

} // namespace fw::transport
