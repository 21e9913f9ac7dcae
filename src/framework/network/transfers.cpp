// The HTTP client's transfers: libcurl's multi interface on the event loop's
// socket notifiers and a timer. A module of its own, loaded by the framework
// on a thread at the first request, so libcurl and its TLS stay off the road
// to the first paint.
#include "framework/http.h"
#include "framework/transport.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

using namespace fw;

// libcurl's failures as the codes of the error event; everything else is HttpError::Other.
constexpr std::pair<CURLcode, int> errorCodes[] = {
    {CURLE_COULDNT_CONNECT, HttpError::Refused},
    {CURLE_PARTIAL_FILE, HttpError::Closed},
    {CURLE_RECV_ERROR, HttpError::Closed}, // a reset, or TLS cut without its close
    {CURLE_SEND_ERROR, HttpError::Closed},
    {CURLE_GOT_NOTHING, HttpError::Closed},
    {CURLE_COULDNT_RESOLVE_HOST, HttpError::HostNotFound},
    {CURLE_COULDNT_RESOLVE_PROXY, HttpError::HostNotFound},
    {CURLE_OPERATION_TIMEDOUT, HttpError::TimedOut},
    {CURLE_SSL_CONNECT_ERROR, HttpError::Tls},
    {CURLE_PEER_FAILED_VERIFICATION, HttpError::Tls},
    {CURLE_SSL_CACERT_BADFILE, HttpError::Tls},
    {CURLE_SSL_CERTPROBLEM, HttpError::Tls},
    {CURLE_SSL_CIPHER, HttpError::Tls},
    {CURLE_SSL_ISSUER_ERROR, HttpError::Tls},
    {CURLE_SSL_INVALIDCERTSTATUS, HttpError::Tls},
    {CURLE_WEIRD_SERVER_REPLY, HttpError::Protocol},      // a malformed head or length
    {CURLE_UNSUPPORTED_PROTOCOL, HttpError::Protocol},    // no status line (HTTP/0.9 is refused)
    {CURLE_BAD_CONTENT_ENCODING, HttpError::Protocol},    // a transfer coding that does not decode
    {CURLE_BAD_FUNCTION_ARGUMENT, HttpError::Protocol},   // malformed chunks, as Debian's 7.88 tells them
    {CURLE_FILESIZE_EXCEEDED, HttpError::TooLarge},
    {CURLE_OUT_OF_MEMORY, HttpError::TooLarge},           // a head line past libcurl's own bound
};

int codeOf(CURLcode result, const char* message)
{
    // libcurl tells malformed chunks and a reset by one code; only its message tells them apart.
    if (result == CURLE_RECV_ERROR && std::strstr(message, "chunk"))
        return HttpError::Protocol;
    for (const auto& [curlCode, code] : errorCodes)
        if (curlCode == result)
            return code;
    return HttpError::Other;
}

// How a TLS connection's server side ended. libcurl takes a bare close as
// the end, but only close_notify tells the server's own end from a cut that
// anyone on the way can make.
struct TlsEnd {
    bool tls = false;
    bool closeNotify = false;
};
using TlsEndPtr = std::shared_ptr<TlsEnd>;

// The slot of an SSL_CTX that holds its connection's TlsEnd; libcurl makes
// one SSL_CTX per connection, and the slot goes with it.
int tlsEndSlot()
{
    static const int slot = SSL_CTX_get_ex_new_index(
        0, nullptr, nullptr, nullptr,
        [](void*, void* end, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<TlsEndPtr*>(end); });
    return slot;
}

void tlsHeard(const SSL* ssl, int where, int alert)
{
    if ((where & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT || (alert & 0xff) != SSL_AD_CLOSE_NOTIFY)
        return;
    if (auto* end = static_cast<TlsEndPtr*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), tlsEndSlot())))
        (*end)->closeNotify = true;
}

// libcurl's TLS set-up for one connection: its end is watched.
CURLcode watchTlsEnd(CURL*, void* context, void* transferEnd)
{
    auto* ctx = static_cast<SSL_CTX*>(context);
    auto* end = new TlsEndPtr(*static_cast<TlsEndPtr*>(transferEnd));
    if (SSL_CTX_set_ex_data(ctx, tlsEndSlot(), end) != 1) {
        delete end;
        return CURLE_OK; // unwatched: the end counts as close_notify, as libcurl takes it
    }
    (*end)->tls = true;
    SSL_CTX_set_info_callback(ctx, &tlsHeard);
    return CURLE_OK;
}

class CurlTransfer;

// The one multi handle, on the main thread: libcurl tells which sockets to
// watch and when to wake it; the notifiers and the timer call it back.
class Multi final : public QObject {
public:
    Multi() : multi_(curl_multi_init())
    {
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Multi::watch);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Multi::wakeIn);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    void add(CURL* easy) { curl_multi_add_handle(multi_, easy); }
    void remove(CURL* easy) { curl_multi_remove_handle(multi_, easy); }

private:
    // The notifiers of one socket.
    struct Watch {
        CURL* easy;
        QSocketNotifier read;
        QSocketNotifier write;
        Watch(CURL* e, curl_socket_t s) : easy(e), read(s, QSocketNotifier::Read), write(s, QSocketNotifier::Write) {}
    };

    static int watch(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int wakeIn(CURLM*, long ms, void* self)
    {
        auto& multi = *static_cast<Multi*>(self);
        if (ms < 0)
            multi.timer_.stop();
        else
            multi.timer_.start(int(qMin<long>(ms, 24L * 3600 * 1000)));
        return 0;
    }

    void act(curl_socket_t socket, int events);
    void activity(Watch* watch, curl_socket_t socket, int events);

    CURLM* multi_;
    QTimer timer_;
};

class CurlTransfer final : public QObject, public transport::Transfer {
public:
    CurlTransfer(Multi& multi, const transport::Request& request) : multi_(multi), easy_(curl_easy_init())
    {
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy_, CURLOPT_URL, request.url.constData());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L); // sent as the caller encoded it
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        // One connection per request, closed with it.
        curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // A resolver stuck in the system's lookup holds neither the abort nor the quit.
        curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
        // The answer's head as sent by the server, not a proxy's tunnel.
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, message_);

        // The request's header lines are ours alone: libcurl's own go (an
        // empty value removes one), and nothing is added but Host.
        for (const QByteArray& line : request.headers)
            headers_ = curl_slist_append(headers_, line.constData());
        headers_ = curl_slist_append(headers_, "Expect:");
        if (!hasHeader(request.headers, "content-type:"))
            headers_ = curl_slist_append(headers_, "Content-Type:");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        proxyHeaders_ = curl_slist_append(proxyHeaders_, "Proxy-Connection:");
        curl_easy_setopt(easy_, CURLOPT_PROXYHEADER, proxyHeaders_);
        if (request.method == "POST") {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        }

        if (!request.trustedCAs.isEmpty()) {
            curl_easy_setopt(easy_, CURLOPT_CAINFO, request.trustedCAs.constData());
            curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
        }
        for (const QByteArray& entry : request.resolve)
            resolve_ = curl_slist_append(resolve_, entry.constData());
        curl_easy_setopt(easy_, CURLOPT_RESOLVE, resolve_);

        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::headLine);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::bodyBytes);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &watchTlsEnd);
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, &tlsEnd_);
    }

    ~CurlTransfer() override
    {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
        curl_slist_free_all(proxyHeaders_);
        curl_slist_free_all(resolve_);
    }

    void start() override
    {
        added_ = true;
        multi_.add(easy_); // libcurl starts it from the timer, on the event loop
    }

    void dispose() override
    {
        disposed_ = true;
        if (std::exchange(added_, false))
            multi_.remove(easy_); // closes the connection
        deleteLater();
    }

    bool endedWithoutCloseNotify() const override { return tlsEnd_->tls && !tlsEnd_->closeNotify; }

    void moved()
    {
        if (onProgress)
            onProgress();
    }

    // libcurl is done with it: out of the multi handle at once, told from the event loop.
    void finished(CURLcode result)
    {
        if (std::exchange(added_, false))
            multi_.remove(easy_);
        const int code = result == CURLE_OK ? 0 : codeOf(result, message_);
        QMetaObject::invokeMethod(
            this,
            [this, code] {
                if (!disposed_ && onEnd)
                    onEnd(code);
            },
            Qt::QueuedConnection);
    }

private:
    static bool hasHeader(const QList<QByteArray>& lines, const QByteArray& prefix)
    {
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith(prefix))
                return true;
        return false;
    }

    static size_t headLine(char* bytes, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<CurlTransfer*>(self);
        const size_t length = size * count;
        return t.onHeadLine(QByteArray(bytes, qsizetype(length))) ? length : 0;
    }

    static size_t bodyBytes(char* bytes, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<CurlTransfer*>(self);
        const size_t length = size * count;
        return t.onBody(bytes, length) ? length : 0;
    }

    Multi& multi_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    curl_slist* proxyHeaders_ = nullptr;
    curl_slist* resolve_ = nullptr;
    bool added_ = false;
    bool disposed_ = false;
    char message_[CURL_ERROR_SIZE] = {};
    TlsEndPtr tlsEnd_ = std::make_shared<TlsEnd>();
};

int Multi::watch(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData)
{
    auto& multi = *static_cast<Multi*>(self);
    auto* w = static_cast<Watch*>(socketData);
    if (what == CURL_POLL_REMOVE) {
        if (w) {
            // Off at once (libcurl may reuse the descriptor next); deleted once
            // the notifier that may be calling us has returned.
            w->read.setEnabled(false);
            w->write.setEnabled(false);
            QTimer::singleShot(0, &multi, [w] { delete w; });
        }
        return 0;
    }
    if (!w) {
        w = new Watch(easy, socket);
        curl_multi_assign(multi.multi_, socket, w);
        connect(&w->read, &QSocketNotifier::activated, &multi,
                [&multi, w, socket] { multi.activity(w, socket, CURL_CSELECT_IN); });
        connect(&w->write, &QSocketNotifier::activated, &multi,
                [&multi, w, socket] { multi.activity(w, socket, CURL_CSELECT_OUT); });
    }
    w->easy = easy;
    w->read.setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    w->write.setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    return 0;
}

void Multi::activity(Watch* w, curl_socket_t socket, int events)
{
    void* owner = nullptr;
    if (curl_easy_getinfo(w->easy, CURLINFO_PRIVATE, &owner) == CURLE_OK && owner)
        static_cast<CurlTransfer*>(owner)->moved();
    act(socket, events);
}

void Multi::act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        static_cast<CurlTransfer*>(owner)->finished(message->data.result);
    }
}

class CurlNetwork final : public transport::Network {
public:
    transport::TransferPtr transfer(const transport::Request& request) override
    {
        // Made on the main thread at the first request; it lives as long as the process.
        static auto* multi = new Multi;
        return transport::TransferPtr(new CurlTransfer(*multi, request));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT fw::transport::Network* ombrelux_network()
{
    // On the loader's thread: libcurl and its TLS set themselves up here, not on the main thread.
    static const CURLcode ready = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (ready != CURLE_OK)
        return nullptr;
    static CurlNetwork network;
    return &network;
}
