#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

class QObject;

// The transfers under the HTTP client. They live in a module of their own
// (libcurl with its TLS and its chain of libraries) that is loaded at the
// first request, so none of that is on the road to the first paint.
namespace fw::transport {

// One request as it goes out.
struct Request {
    QByteArray method;         // "GET" or "POST"
    QByteArray url;            // http or https, encoded as it is sent
    QList<QByteArray> headers; // "Name: value" lines after Host, in order
    QByteArray body;           // sent with a POST
    QByteArray trustedCAs;     // a file of CA certificates in place of the system's; tests only
    QList<QByteArray> resolve; // "host:port:address[,address]" in place of the resolver; tests only
};

// One request on one connection of its own, direct or through the proxy the
// environment names. It calls back only from the event loop, and never after
// dispose().
class Transfer {
public:
    // A line of the answer's head (line end included; a status line starts
    // each head, interim ones too, and an empty line ends it), and bytes of its
    // body with the transfer codings (chunks) taken off. Called while the
    // bytes are taken apart: they may only look and count. False aborts the
    // transfer; onEnd still comes.
    std::function<bool(const QByteArray& line)> onHeadLine;
    std::function<bool(const char* bytes, size_t size)> onBody;
    // Bytes moved on the connection, either way.
    std::function<void()> onProgress;
    // The transfer is over: 0 when the answer came whole, else an HttpError
    // code. Comes from the event loop on its own; the handler may dispose.
    std::function<void(int code)> onEnd;

    virtual void start() = 0;
    // Whether the connection was TLS and the server sent no close_notify: an
    // answer that runs to the close is then cut short, not whole.
    virtual bool endedWithoutCloseNotify() const = 0;
    // Aborts the transfer and closes its connection at once.
    virtual void dispose() = 0;

protected:
    ~Transfer() = default;
};

struct Disposer {
    void operator()(Transfer* transfer) const { transfer->dispose(); }
};
using TransferPtr = std::unique_ptr<Transfer, Disposer>;

class Network {
public:
    // A transfer for the request, not yet started.
    virtual TransferPtr transfer(const Request& request) = 0;

protected:
    ~Network() = default;
};

// Hands the module to the work once it is loaded: at once when it is, else
// from the event loop after the loader thread has loaded it (the first call
// starts that), so the main thread never waits for the libraries. nullptr
// (with a warning on the terminal) when it cannot be loaded. Work whose
// context has gone by then never runs.
void withNetwork(QObject* context, std::function<void(Network*)> work);

// The owner of the loader's thread (fw::Framework; in tests, the fixture):
// while one stands, withNetwork() loads through it. Its end loads nothing
// more and waits for the thread; work still waiting never runs. Without one,
// every request fails as with a module that cannot be loaded.
class Loader {
public:
    Loader();
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The module's one entry point, extern "C" ombrelux_network(); called on the loader thread.
using Entry = Network* (*)();

} // namespace fw::transport
