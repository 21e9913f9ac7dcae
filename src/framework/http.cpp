#include "framework/http.h"

#include "framework/dispatch.h"
#include "framework/firstframe.h"
#include "framework/transport.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <arpa/inet.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <utility>

namespace fw {

namespace {

QByteArray basicAuthorization(const QString& user, const QString& password)
{
    return "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

// Sets a header line; one of the same name (letter case ignored) is replaced where it stands.
void setHeader(HttpHeaders& headers, const QString& name, const QString& value)
{
    for (auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    headers.append({name, value});
}

// A body the server compressed though we asked for nothing of the kind, inflated
// as it arrives: zlib or gzip framing, every gzip member one after another.
class Inflater {
public:
    Inflater() { ready_ = inflateInit2(&stream_, 15 + 32) == Z_OK; }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Adds what these bytes inflate to; an error code when they do not
    // inflate or the body passes the limit.
    int feed(const char* bytes, size_t size, QByteArray& out)
    {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        stream_.avail_in = uInt(size);
        char buffer[16 * 1024];
        while (ready_ && stream_.avail_in > 0) {
            if (ended_) { // the next member starts
                if (inflateReset(&stream_) != Z_OK)
                    return HttpError::Protocol;
                ended_ = false;
            }
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return HttpError::Protocol;
            out.append(buffer, qsizetype(sizeof buffer - stream_.avail_out));
            if (out.size() > HttpBodyLimit)
                return HttpError::TooLarge;
            ended_ = result == Z_STREAM_END;
            if (result == Z_BUF_ERROR && stream_.avail_out == sizeof buffer)
                break;
        }
        return ready_ ? 0 : HttpError::Other;
    }

    // Whether the last member ended (an empty body counts as whole).
    bool whole() const { return ended_ || stream_.total_in == 0; }

private:
    z_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
};

// A Content-Length value: digits, or a list of the same digits ("5, 5"); -1 otherwise.
qint64 lengthOf(const QString& value)
{
    qint64 length = -1;
    for (const QString& item : value.split(u',')) {
        const QString digits = item.trimmed();
        bool number = !digits.isEmpty() && digits.size() <= 18;
        for (const QChar c : digits)
            number = number && c >= u'0' && c <= u'9';
        if (!number || (length >= 0 && digits.toLongLong() != length))
            return -1;
        length = digits.toLongLong();
    }
    return length;
}

// Whether a body ends only where the connection does: a final answer that may
// carry one, with neither a length nor chunks last among its codings.
bool runsToTheClose(int status, const HttpHeaders& headers)
{
    if (status < 200 || status == 204 || status == 304)
        return false;
    QString codings;
    for (const auto& [name, value] : headers) {
        if (name.compare(u"Content-Length", Qt::CaseInsensitive) == 0)
            return false;
        if (name.compare(u"Transfer-Encoding", Qt::CaseInsensitive) == 0)
            codings += u',' + value;
    }
    return codings.split(u',').constLast().trimmed().compare(u"chunked", Qt::CaseInsensitive) != 0;
}

} // namespace

HttpTestSettings& httpTestSettings()
{
    static HttpTestSettings settings;
    return settings;
}

QString headerValue(const HttpHeaders& headers, QStringView name)
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool mayCarryCredentials(const QUrl& url)
{
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // An address in 127.0.0.0/8 or ::1 (also as an IPv4-mapped 127.x.x.x).
    const QByteArray text = host.toLatin1();
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.constData(), v4) == 1)
        return v4[0] == 127;
    unsigned char v6[16];
    if (inet_pton(AF_INET6, text.constData(), v6) != 1)
        return false;
    static constexpr unsigned char loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(v6, loopback6, 16) == 0 || (std::memcmp(v6, mapped, 12) == 0 && v6[12] == 127);
}

// The request in flight, everything needed to send it again after a 401, and
// the answer as far as it has come.
struct HTTPSocket::Request {
    QByteArray verb;
    QString address; // as the program gave it, for the page event
    QUrl url;
    HttpHeaders headers; // the program's, as they were when the request started
    QByteArray body;
    QByteArray authorization;

    transport::TransferPtr transfer;
    QObject context; // receives queued calls; they end with it

    qint64 headSize = 0; // the head's lines so far, line ends counted, interim answers too
    int status = 0;
    bool headDone = false;
    HttpHeaders answerHeaders;
    int refused = 0; // why the answer was refused while it arrived
    std::unique_ptr<Inflater> inflater;
    QByteArray received;
};

HTTPSocket::HTTPSocket(const QString& name)
    : name_(name), stall_(QString(), 0, HttpStallTimeout), deadline_(QString(), 0, HttpRequestTimeout)
{
    stall_.onAction = [this] {
        if (request_)
            fail(HttpError::Stalled);
    };
    deadline_.onAction = stall_.onAction;
}

HTTPSocket::~HTTPSocket() = default;

void HTTPSocket::Get(const QString& url) { start("GET", url, {}); }

void HTTPSocket::Post(const QString& url, const QByteArray& body) { start("POST", url, body); }

void HTTPSocket::SetRequestHeader(const QString& name, const QString& value) { setHeader(headers_, name, value); }

bool HTTPSocket::busy() const { return request_ != nullptr; }

void HTTPSocket::retire()
{
    abandon();
    retired_ = true;
}

void HTTPSocket::abandon()
{
    stall_.setMode(0);
    deadline_.setMode(0);
    ++generation_;
    request_.reset();
}

void HTTPSocket::start(const QByteArray& verb, const QString& address, const QByteArray& body)
{
    if (retired_)
        return;
    abandon();
    request_ = std::make_unique<Request>();
    Request& r = *request_;
    r.verb = verb;
    r.address = address;
    r.headers = headers_;
    r.body = body;
    // The caller has encoded the address already: parse it strictly, recode nothing.
    r.url = QUrl(address, QUrl::StrictMode);
    r.url.setUserInfo({}); // credentials go only where a 401 asks for them
    const bool web = r.url.scheme() == u"http" || r.url.scheme() == u"https";
    if (!r.url.isValid() || !web || r.url.host().isEmpty()) {
        QMetaObject::invokeMethod(
            &r.context, [this] { fail(HttpError::Unsupported); }, Qt::QueuedConnection);
        return;
    }
    // Both times count from here. The request goes out once the first frame
    // is painted: it shows nothing there.
    progressed();
    deadline_.setMode(1);
    firstframe::later(&r.context, [this] { send(); });
}

// Sends the request on a transfer of its own once the module is loaded.
void HTTPSocket::send()
{
    transport::withNetwork(&request_->context, [this](transport::Network* network) { transfer(network); });
}

void HTTPSocket::transfer(transport::Network* network)
{
    if (!network)
        return fail(HttpError::Other);
    Request& r = *request_;
    r.headSize = 0;
    r.status = 0;
    r.headDone = false;
    r.answerHeaders.clear();
    r.refused = 0;
    r.inflater.reset();
    r.received.clear();

    transport::Request out;
    out.method = r.verb;
    out.url = r.url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    // The header lines after Host: the socket's own, the program's (which may
    // replace them), the login a 401 asked for, the length of a POST's body.
    HttpHeaders lines = {{QStringLiteral("Accept"), QStringLiteral("*/*")},
                         {QStringLiteral("Accept-Language"), QStringLiteral("en")}};
    for (const auto& [name, value] : std::as_const(r.headers))
        setHeader(lines, name, value);
    if (!r.authorization.isEmpty())
        setHeader(lines, QStringLiteral("Authorization"), QString::fromLatin1(r.authorization));
    if (r.verb != "GET")
        setHeader(lines, QStringLiteral("Content-length"), QString::number(r.body.size()));
    for (const auto& [name, value] : std::as_const(lines))
        out.headers.append(name.toLatin1() + ": " + value.toLatin1());
    out.body = r.body;
    out.trustedCAs = QFile::encodeName(httpTestSettings().trustedCAs);
    out.resolve = httpTestSettings().resolve;

    r.transfer = network->transfer(out);
    transport::Transfer& t = *r.transfer;
    t.onHeadLine = [this](const QByteArray& line) { return headLine(line); };
    t.onBody = [this](const char* bytes, size_t size) { return body(bytes, size); };
    t.onProgress = [this] { progressed(); };
    t.onEnd = [this](int code) { ended(code); };
    progressed();
    t.start();
}

// The stall timer starts over.
void HTTPSocket::progressed()
{
    stall_.setMode(0);
    stall_.setMode(1);
}

// Ends the transfer, from inside it, with a code of ours.
bool HTTPSocket::refuse(int code)
{
    request_->refused = code;
    return false;
}

// A line of the head, held to HttpHeaderLimit as it arrives. Runs inside the
// transfer: it looks and counts, and runs no handler.
bool HTTPSocket::headLine(const QByteArray& line)
{
    Request& r = *request_;
    r.headSize += line.size();
    if (r.headSize > HttpHeaderLimit)
        return refuse(HttpError::TooLarge);
    if (r.headDone)
        return true; // a trailer after the last chunk: counted, not kept
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    if (text.startsWith("HTTP/")) { // a status line starts a head, an interim one's too
        r.status = text.split(' ').value(1).toInt();
        r.answerHeaders.clear();
        return true;
    }
    if (text.isEmpty())
        return r.status < 200 || headEnded(); // an interim answer: the real one follows
    if (text.startsWith(' ') || text.startsWith('\t')) { // folded onto the line before
        if (r.answerHeaders.isEmpty())
            return refuse(HttpError::Protocol);
        r.answerHeaders.last().second += u' ' + QString::fromLatin1(text.trimmed());
        return true;
    }
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0)
        return refuse(HttpError::Protocol);
    r.answerHeaders.append(
        {QString::fromLatin1(text.left(colon).trimmed()), QString::fromLatin1(text.mid(colon + 1).trimmed())});
    return true;
}

// The head is whole: its lengths must agree, and the status decides whether
// the body is wanted.
bool HTTPSocket::headEnded()
{
    Request& r = *request_;
    r.headDone = true;
    if (headerValue(r.answerHeaders, u"Transfer-Encoding").isEmpty()) { // chunks make the length moot
        qint64 length = -2;
        for (const auto& [name, value] : std::as_const(r.answerHeaders)) {
            if (name.compare(u"Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            const qint64 own = lengthOf(value);
            if (own < 0 || (length >= 0 && own != length))
                return refuse(HttpError::Protocol);
            length = own;
        }
        if (length > HttpBodyLimit)
            return refuse(HttpError::TooLarge);
    }
    const QString encoding = headerValue(r.answerHeaders, u"Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != u"identity") {
        if (encoding != u"gzip" && encoding != u"x-gzip" && encoding != u"deflate")
            return refuse(HttpError::Protocol);
        r.inflater = std::make_unique<Inflater>();
    }
    // A 401 that may be answered with a login is read to its end first.
    if (r.status == 401 && onAuthenticationRequired && mayCarryCredentials(r.url))
        return true;
    if ((r.status < 200 || r.status > 299) && !anyStatusIsAPage)
        return refuse(r.status);
    return true;
}

// Bytes of the body, held to HttpBodyLimit (inflated, when it came
// compressed) as they arrive. Runs inside the transfer, as headLine().
bool HTTPSocket::body(const char* bytes, size_t size)
{
    Request& r = *request_;
    if (r.inflater) {
        if (const int code = r.inflater->feed(bytes, size, r.received))
            return refuse(code);
        return true;
    }
    if (qint64(r.received.size() + size) > HttpBodyLimit)
        return refuse(HttpError::TooLarge);
    r.received.append(bytes, qsizetype(size));
    return true;
}

// The transfer is over, and its connection closed.
void HTTPSocket::ended(int code)
{
    Request& r = *request_;
    if (code == 0 && r.headDone && runsToTheClose(r.status, r.answerHeaders) &&
        r.transfer->endedWithoutCloseNotify())
        code = HttpError::Closed;
    r.transfer.reset();
    if (r.refused)
        return fail(r.refused);
    // A 401 counts as heard once it has ended, even when the server closed
    // the connection before the body's end: the login goes out on a new one.
    if (r.headDone && r.status == 401 && onAuthenticationRequired && mayCarryCredentials(r.url) &&
        (code == 0 || code == HttpError::Closed))
        return askForCredentials();
    if (code)
        return fail(code);
    if (r.inflater && !r.inflater->whole())
        return fail(HttpError::Protocol);
    answered();
}

// Asks the handler for a login; the request goes out again with it, or the
// 401 is the failure.
void HTTPSocket::askForCredentials()
{
    const quint64 generation = generation_;
    Request& r = *request_;
    QString user, password;
    bool again = false;
    dispatch([&] { again = onAuthenticationRequired(r.answerHeaders, user, password); });
    if (generation != generation_)
        return; // the handler started another request or closed the window
    if (!again)
        return anyStatusIsAPage ? answered() : fail(401);
    r.authorization = basicAuthorization(user, password);
    send();
}

// The answer is whole: a page.
void HTTPSocket::answered()
{
    // The socket is free before the handler runs, so the handler may start the
    // next request.
    stall_.setMode(0);
    deadline_.setMode(0);
    const std::unique_ptr<Request> done = std::move(request_);
    ++generation_;
    // Decoded as it came, a leading byte-order mark included.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(done->received);
    if (onPageReceived)
        dispatch([&] { onPageReceived(done->address, done->status, done->answerHeaders, text); });
}

void HTTPSocket::fail(int code)
{
    abandon();
    if (onError)
        dispatch([&] { onError(code); });
}

} // namespace fw
