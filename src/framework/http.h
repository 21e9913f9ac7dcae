#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "framework/clock.h"

#include <functional>
#include <memory>

class QUrl;

namespace fw {

namespace transport {
class Network;
}

// Header lines of an answer, in the order received; names as the server
// spelled them, values as Latin-1 text.
using HttpHeaders = QList<QPair<QString, QString>>;

// The first value of a header, its name compared without letter case; "" when absent.
QString headerValue(const HttpHeaders& headers, QStringView name);

// Codes of a socket's error event. An answer with a status outside 200-299 is
// a failure too: its error event carries the HTTP status itself (404, 500...).
// The socket's errors map onto these codes in one table in network/sockets.cpp.
namespace HttpError {
inline constexpr int Other = 100;        // any other failure before an answer
inline constexpr int Refused = 101;      // connection refused (also by a proxy)
inline constexpr int Closed = 102;       // closed or reset before the answer was whole
inline constexpr int HostNotFound = 103; // the host name could not be resolved
inline constexpr int TimedOut = 104;     // the network gave up waiting
inline constexpr int Tls = 105;          // TLS handshake or certificate failure
inline constexpr int Protocol = 106;     // not HTTP (garbage for a status line), or an answer that
                                         // cannot be taken apart (bad header line, length or chunk)
inline constexpr int Unsupported = 107;  // not a valid http or https address
inline constexpr int TooLarge = 108;     // the body passed HttpBodyLimit (inflated, when it came compressed)
                                         // or the head HttpHeaderLimit; the connection was closed at once
inline constexpr int Stalled = 109;      // nothing arrived for HttpStallTimeout; the request was aborted
} // namespace HttpError

// The largest body a socket reads; past it the request fails with HttpError::TooLarge.
inline constexpr qint64 HttpBodyLimit = 1024 * 1024;

// The most an answer's head (status line and header lines, line ends
// counted) may take; held to as the bytes arrive, like the body's limit.
inline constexpr qint64 HttpHeaderLimit = 64 * 1024;

// How long a request may go without any progress (nothing sent, nothing
// received), on the framework's clock; past it the request fails with HttpError::Stalled.
inline constexpr int HttpStallTimeout = 30 * 1000;

// Whether an address may carry credentials: https, or plain http to this
// machine's loopback (127.0.0.0/8, ::1, "localhost"). Elsewhere they would
// cross the network in clear.
bool mayCarryCredentials(const QUrl& url);

// An asynchronous HTTP client, a non-visual control of a window's layout
// ({"name": ..., "class": "HTTPSocket"}). Its events reach the window's
// handlers from the event loop, through the dispatcher, also while the window
// is hidden; nothing blocks and nothing polls while a request waits.
//
// - One request at a time: starting another abandons the one in flight, whose
//   events never come.
// - Request headers set by the program stay on the socket for every later
//   request; setting a name again (letter case ignored) replaces it.
//   The socket's own headers are "Host", "Accept: */*" and "Accept-Language:
//   en" (the program may replace the last two), then "Connection: close" and
//   "User-Agent: Ombrelux"; a POST carries Content-Length (0 for an empty
//   body) and no Content-Type unless the program sets one. No compression is
//   asked for.
// - HTTP/1.1, one connection per request, plain or TLS (the peer verified
//   against the system's CAs); plain http goes through the application's
//   http proxy as a whole address.
// - The address is text the caller has already percent-encoded where needed:
//   it is parsed strictly and sent as written, nothing encoded again; only
//   escaped unreserved characters ("%7E") go out plain ("~"), which means the
//   same. Only http and https addresses are requested; anything else raises
//   the error event (from the event loop, never inside the call). User info
//   in an address is never sent.
// - Only a 2xx answer is a page. Any other status raises the error event with
//   the status as its code, unless anyStatusIsAPage is set; redirects are not
//   followed, so a 301 is such a failure. Cookies are neither kept nor sent.
// - A request with no progress (nothing sent, nothing received) for
//   HttpStallTimeout fails with HttpError::Stalled.
// - The body is decoded as UTF-8 (invalid bytes become U+FFFD, a byte-order
//   mark stays as U+FEFF), otherwise exactly as received. A body over
//   HttpBodyLimit or a head over HttpHeaderLimit aborts the request with the
//   error event as soon as the bytes past it arrive. The body ends by its
//   Content-Length, its last chunk or the server's close. An answer that did
//   not arrive whole (a body shorter than its Content-Length, chunks cut off,
//   a compressed body that does not inflate) is a failure, never a page.
// - A 401 raises the authentication event, once the answer has ended, with its
//   headers and an empty user name and password; when the handler returns true, the same
//   request (method, address, headers, body) goes out once more with Basic
//   credentials built from them. Every 401, a resent request's too, asks
//   again, so the handler decides when to stop; when it returns false, or
//   has not been set, the 401 is the request's failure (error 401). Credentials
//   are sent only after a 401 and only where mayCarryCredentials() allows:
//   elsewhere the handler is not asked and the 401 is the failure.
// - The page event carries the address as the program gave it. The socket is
//   free when a page or error handler runs, so the handler may start the next
//   request on it.
// - When its window closes, the socket aborts its request and raises no event
//   again. A handler may close its own window.
class HTTPSocket {
public:
    explicit HTTPSocket(const QString& name);
    ~HTTPSocket();
    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    const QString& name() const { return name_; }

    void Get(const QString& url);
    void Post(const QString& url, const QByteArray& body);
    void SetRequestHeader(const QString& name, const QString& value);

    std::function<void(const QString& url, int status, const HttpHeaders& headers, const QString& body)>
        onPageReceived;
    std::function<void(int code)> onError;
    std::function<bool(const HttpHeaders& headers, QString& user, QString& password)> onAuthenticationRequired;

    // Set, every answer with a status is a page, a 404 as much as a 200; the
    // error event is left to failures without an answer.
    bool anyStatusIsAPage = false;

    // Whether a request is under way.
    bool busy() const;

    // Aborts the request in flight and raises no event again: its window has closed.
    void retire();

private:
    struct Request;
    void start(const QByteArray& verb, const QString& url, const QByteArray& body);
    void send();
    void connect(transport::Network* network);
    static QByteArray requestBytes(const Request& r, bool viaProxy);
    void abandon();
    void progressed();
    void received();
    bool takeLine(const QByteArray& line);
    bool asksForLogin(const Request& r) const;
    bool headEnded();
    void ended();
    void answered();
    void fail(int code);

    QString name_;
    Timer stall_; // runs while a request waits; restarted by every sign of progress
    HttpHeaders headers_;              // set by the program
    std::unique_ptr<Request> request_; // the one in flight
    quint64 generation_ = 0;           // tells a handler's own new request from the one it answers
    bool retired_ = false;
};

} // namespace fw
