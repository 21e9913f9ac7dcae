#include "framework/http.h"

#include "framework/dispatch.h"
#include "framework/firstframe.h"
#include "framework/transport.h"

#include <QStringDecoder>
#include <QUrl>

#include <arpa/inet.h>
#include <zlib.h>

#include <cstring>
#include <utility>

namespace fw {

namespace {

// What the socket holds of an answer not yet taken apart; the parser takes
// it in pieces, so a sender that never stops cannot fill memory.
constexpr qint64 readAhead = 64 * 1024;

// The longest line of a chunk's size (extensions included).
constexpr qsizetype chunkLineLimit = 1024;

QByteArray basicAuthorization(const QString& user, const QString& password)
{
    return "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

void setHeader(QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& value)
{
    for (auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    headers.append({name, value});
}

// A body the server compressed though we asked for nothing of the kind
// (zlib or gzip framing), inflated to at most HttpBodyLimit; the error code
// otherwise.
std::pair<QByteArray, int> inflated(const QByteArray& data)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {{}, HttpError::Other};
    QByteArray out(HttpBodyLimit + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const qint64 size = qint64(stream.total_out);
    inflateEnd(&stream);
    if (size > HttpBodyLimit)
        return {{}, HttpError::TooLarge};
    if (result != Z_STREAM_END)
        return {{}, HttpError::Other};
    out.truncate(size);
    return {out, 0};
}

} // namespace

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
// the answer as far as it has been taken apart.
struct HTTPSocket::Request {
    enum class Stage { StatusLine, HeaderLines, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };

    QByteArray verb;
    QString address; // as the program gave it, for the page event
    QUrl url;
    HttpHeaders headers; // the program's, as they were when the request started
    QByteArray body;
    QByteArray authorization;

    transport::ConnectionPtr connection;
    QByteArray request; // written once the connection stands
    QObject context;    // receives queued calls; they end with it

    Stage stage = Stage::StatusLine;
    QByteArray pending;  // arrived, not yet taken apart
    qint64 headSize = 0; // status and header lines so far, line ends counted
    int status = 0;
    HttpHeaders answerHeaders;
    qint64 left = -1; // of the body or of the chunk; -1: until the server closes
    QByteArray received;
};

HTTPSocket::HTTPSocket(const QString& name) : name_(name), stall_(QString(), 0, HttpStallTimeout)
{
    stall_.onAction = [this] {
        if (request_)
            fail(HttpError::Stalled);
    };
}

HTTPSocket::~HTTPSocket() = default;

void HTTPSocket::Get(const QString& url) { start("GET", url, {}); }

void HTTPSocket::Post(const QString& url, const QByteArray& body) { start("POST", url, body); }

void HTTPSocket::SetRequestHeader(const QString& name, const QString& value)
{
    for (auto& header : headers_)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    headers_.append({name, value});
}

bool HTTPSocket::busy() const { return request_ != nullptr; }

void HTTPSocket::retire()
{
    abandon();
    retired_ = true;
}

void HTTPSocket::abandon()
{
    stall_.setMode(0);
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
    // The stall time counts from here. The connection is made, and the request
    // sent, once the first frame is painted: it shows nothing there.
    progressed();
    firstframe::later(&r.context, [this] { send(); });
}

// The request's bytes: request line, header lines, body. An http proxy gets the whole address.
QByteArray HTTPSocket::requestBytes(const Request& r, bool viaProxy)
{
    QByteArray target = viaProxy ? r.url.toEncoded(QUrl::RemoveFragment)
                                 : r.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/') && !viaProxy)
        target.prepend('/');
    QList<QPair<QByteArray, QByteArray>> lines = {
        {"Host", r.url.authority(QUrl::FullyEncoded).toLatin1()}, {"Accept", "*/*"}, {"Accept-Language", "en"}};
    for (const auto& [name, value] : std::as_const(r.headers))
        setHeader(lines, name.toLatin1(), value.toLatin1());
    if (!r.authorization.isEmpty())
        setHeader(lines, "Authorization", r.authorization);
    if (r.verb != "GET")
        setHeader(lines, "Content-Length", QByteArray::number(r.body.size()));
    setHeader(lines, "Connection", "close");
    if (headerValue(r.headers, u"User-Agent").isEmpty())
        setHeader(lines, "User-Agent", "Ombrelux");
    QByteArray request = r.verb + ' ' + target + " HTTP/1.1\r\n";
    for (const auto& [name, value] : std::as_const(lines))
        request += name + ": " + value + "\r\n";
    return request + "\r\n" + r.body;
}

// Opens a connection of its own for the request (Connection: close) and sends
// it once it stands.
void HTTPSocket::send()
{
    Request& r = *request_;
    r.connection.reset();
    r.stage = Request::Stage::StatusLine;
    r.pending.clear();
    r.headSize = 0;
    r.answerHeaders.clear();
    r.received.clear();

    transport::withNetwork(&r.context, [this](transport::Network* network) { connect(network); });
}

// Connects through the sockets' module once it is loaded.
void HTTPSocket::connect(transport::Network* network)
{
    if (!network)
        return fail(HttpError::Other);
    Request& r = *request_;
    bool viaProxy = false;
    r.connection = network->connection(r.url, readAhead, viaProxy);
    r.request = requestBytes(r, viaProxy);
    transport::Connection& connection = *r.connection;
    connection.onReady = [this] {
        progressed();
        request_->connection->write(request_->request);
    };
    connection.onWritten = [this] { progressed(); };
    connection.onReadable = [this] { received(); };
    connection.onClosed = [this] { ended(); };
    connection.onError = [this](int code) { fail(code); };
    progressed();
    connection.start();
}

// The stall timer starts over.
void HTTPSocket::progressed()
{
    stall_.setMode(0);
    stall_.setMode(1);
}

// Takes apart what has arrived, as it arrives: the head is held to
// HttpHeaderLimit and the body to HttpBodyLimit before more is read.
void HTTPSocket::received()
{
    const quint64 generation = generation_;
    progressed();
    Request& r = *request_;
    r.pending += r.connection->readAll();
    using Stage = Request::Stage;
    while (generation == generation_) {
        if (r.stage == Stage::Body || r.stage == Stage::ChunkData) {
            const qsizetype take = r.left < 0 ? r.pending.size() : qsizetype(qMin<qint64>(r.left, r.pending.size()));
            r.received += r.pending.left(take);
            r.pending.remove(0, take);
            if (r.received.size() > HttpBodyLimit)
                return fail(HttpError::TooLarge);
            if (r.left < 0)
                return; // until the server closes
            r.left -= take;
            if (r.left > 0)
                return;
            if (r.stage == Stage::Body)
                return answered();
            r.stage = Stage::ChunkEnd;
            continue;
        }
        const qsizetype end = r.pending.indexOf('\n');
        const bool inHead = r.stage != Stage::ChunkSize && r.stage != Stage::ChunkEnd;
        const qint64 lineSize = end < 0 ? r.pending.size() : end + 1;
        if (inHead && r.headSize + lineSize > HttpHeaderLimit)
            return fail(HttpError::TooLarge);
        if (!inHead && lineSize > chunkLineLimit)
            return fail(HttpError::Protocol);
        if (end < 0)
            return; // the line goes on
        QByteArray line = r.pending.left(end).trimmed();
        r.pending.remove(0, end + 1);
        if (inHead)
            r.headSize += lineSize;
        if (!takeLine(line))
            return;
    }
}

// One line of the head or of the chunks' framing; false when the request ended
// with it.
bool HTTPSocket::takeLine(const QByteArray& line)
{
    Request& r = *request_;
    using Stage = Request::Stage;
    switch (r.stage) {
    case Stage::StatusLine: {
        // "HTTP/1.1 200 OK"
        const QList<QByteArray> parts = line.split(' ');
        bool number = false;
        r.status = parts.value(1).toInt(&number);
        if (!line.startsWith("HTTP/1.") || !number || parts.value(1).size() != 3 || r.status < 100)
            return fail(HttpError::Protocol), false;
        r.stage = Stage::HeaderLines;
        return true;
    }
    case Stage::HeaderLines: {
        if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return fail(HttpError::Protocol), false;
            r.answerHeaders.append(
                {QString::fromLatin1(line.left(colon).trimmed()), QString::fromLatin1(line.mid(colon + 1).trimmed())});
            return true;
        }
        if (r.status < 200) { // an interim answer: the real one follows
            r.stage = Stage::StatusLine;
            r.answerHeaders.clear();
            return true;
        }
        return headEnded();
    }
    case Stage::ChunkSize: {
        bool number = false;
        r.left = line.split(';').first().trimmed().toLongLong(&number, 16); // extensions ignored
        if (!number || r.left < 0)
            return fail(HttpError::Protocol), false;
        if (r.received.size() + r.left > HttpBodyLimit)
            return fail(HttpError::TooLarge), false;
        r.stage = r.left == 0 ? Stage::Trailers : Stage::ChunkData;
        return true;
    }
    case Stage::ChunkEnd:
        if (!line.isEmpty())
            return fail(HttpError::Protocol), false;
        r.stage = Stage::ChunkSize;
        return true;
    case Stage::Trailers:
        if (!line.isEmpty())
            return true;
        answered();
        return false;
    case Stage::Body:
    case Stage::ChunkData:
        break;
    }
    return true;
}

// Whether a 401 asks the handler for a login: only where one may go.
bool HTTPSocket::asksForLogin(const Request& r) const
{
    return r.status == 401 && onAuthenticationRequired && mayCarryCredentials(r.url);
}

// The head is whole: the status decides whether a body is worth reading, and
// how it ends.
bool HTTPSocket::headEnded()
{
    Request& r = *request_;
    // A 401 that asks for a login is read to its end first (answered()).
    if ((r.status < 200 || r.status > 299) && !anyStatusIsAPage && !asksForLogin(r))
        return fail(r.status), false;

    using Stage = Request::Stage;
    const QString coding = headerValue(r.answerHeaders, u"Transfer-Encoding");
    const QString length = headerValue(r.answerHeaders, u"Content-Length");
    if (r.status == 204 || r.status == 304) {
        answered();
        return false;
    }
    if (coding.endsWith(u"chunked", Qt::CaseInsensitive)) {
        r.stage = Stage::ChunkSize;
    } else if (!length.isEmpty()) {
        bool number = false;
        r.left = length.toLongLong(&number);
        if (!number || r.left < 0)
            return fail(HttpError::Protocol), false;
        if (r.left > HttpBodyLimit)
            return fail(HttpError::TooLarge), false;
        r.stage = Stage::Body;
        if (r.left == 0) {
            answered();
            return false;
        }
    } else {
        r.left = -1;
        r.stage = Stage::Body;
    }
    return true;
}

// The server closed the connection: the end of a body without a length, or an
// answer cut short.
void HTTPSocket::ended()
{
    const quint64 generation = generation_;
    if (!request_ || !request_->connection)
        return;
    while (request_->connection->bytesAvailable() > 0 && generation == generation_)
        received();
    if (generation != generation_)
        return;
    if (request_->stage == Request::Stage::Body && request_->left < 0)
        answered();
    else
        fail(HttpError::Closed);
}

// The answer is whole: a page, unless its body does not inflate. A 401 asks
// for a login once its connection is done with, so the handler may wait (for
// the keyring) while the server closes; the second try is a request of its own.
void HTTPSocket::answered()
{
    Request& r = *request_;
    r.connection.reset();
    if (asksForLogin(r)) {
        const quint64 generation = generation_;
        QString user, password;
        bool again = false;
        dispatch([&] { again = onAuthenticationRequired(r.answerHeaders, user, password); });
        if (generation != generation_)
            return; // the handler started another request or closed the window
        if (again) {
            r.authorization = basicAuthorization(user, password);
            return send();
        }
        if (!anyStatusIsAPage)
            return fail(r.status);
    }
    QByteArray body = r.received;
    const QString encoding = headerValue(r.answerHeaders, u"Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != u"identity") {
        if (encoding != u"gzip" && encoding != u"x-gzip" && encoding != u"deflate")
            return fail(HttpError::Protocol);
        auto [plain, code] = inflated(body);
        if (code)
            return fail(code);
        body = plain;
    }

    // The socket is free before the handler runs, so the handler may start the
    // next request.
    stall_.setMode(0);
    const std::unique_ptr<Request> done = std::move(request_);
    ++generation_;
    // Decoded as it came, a leading byte-order mark included.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(body);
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
