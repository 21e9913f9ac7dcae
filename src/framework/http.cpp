#include "framework/http.h"

#include "framework/dispatch.h"
#include "framework/firstframe.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <utility>

namespace fw {

namespace {

// Qt's network errors as the codes of the error event. An error that comes
// with an HTTP status never gets here: that answer is a page.
constexpr std::pair<QNetworkReply::NetworkError, int> errorCodes[] = {
    {QNetworkReply::ConnectionRefusedError, HttpError::Refused},
    {QNetworkReply::ProxyConnectionRefusedError, HttpError::Refused},
    {QNetworkReply::RemoteHostClosedError, HttpError::Closed},
    {QNetworkReply::ProxyConnectionClosedError, HttpError::Closed},
    {QNetworkReply::HostNotFoundError, HttpError::HostNotFound},
    {QNetworkReply::ProxyNotFoundError, HttpError::HostNotFound},
    {QNetworkReply::TimeoutError, HttpError::TimedOut},
    {QNetworkReply::ProxyTimeoutError, HttpError::TimedOut},
    {QNetworkReply::SslHandshakeFailedError, HttpError::Tls},
    {QNetworkReply::ProtocolFailure, HttpError::Protocol},
    {QNetworkReply::ProtocolUnknownError, HttpError::Unsupported},
    {QNetworkReply::ProtocolInvalidOperationError, HttpError::Unsupported},
    // Everything else, TemporaryNetworkFailureError and UnknownNetworkError
    // among them, is HttpError::Other.
};

int codeOf(QNetworkReply::NetworkError error)
{
    for (const auto& [qtError, code] : errorCodes)
        if (qtError == error)
            return code;
    return HttpError::Other;
}

// The program's one network access manager, made at the first request and
// gone with the application object.
QNetworkAccessManager* manager = nullptr;

void dropManager()
{
    delete manager;
    manager = nullptr;
}

QNetworkAccessManager& network()
{
    if (!manager) {
        manager = new QNetworkAccessManager;
        qAddPostRoutine(dropManager);
    }
    return *manager;
}

constexpr qint64 readAhead = 64 * 1024;

// Whether Qt's error for an answer with an error status says it broke on the
// way: the network-level ones, and a body that could not be taken apart. Qt's
// other errors of such an answer only name its status.
bool cutShort(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
           error == QNetworkReply::ProtocolFailure;
}

QByteArray basicAuthorization(const QString& user, const QString& password)
{
    return "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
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
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The request in flight, everything needed to send it again after a 401.
struct HTTPSocket::Request {
    QByteArray verb;
    QString address; // as the program gave it, for the page event
    QUrl url;
    HttpHeaders headers; // the program's, as they were when the request started
    QByteArray body;
    QByteArray received;
    QPointer<QNetworkReply> reply;
    QObject context; // receives the reply's signals and queued calls; they end with it

    ~Request() { dropReply(); }

    void dropReply()
    {
        if (!reply)
            return;
        QObject::disconnect(reply, nullptr, &context, nullptr);
        if (!reply->isFinished()) // Qt warns of an abort after the end
            reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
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
        QMetaObject::invokeMethod(&r.context, [this] { fail(HttpError::Unsupported); }, Qt::QueuedConnection);
        return;
    }
    // The stall time counts from here. The network manager is made, and the
    // request sent, once the first frame is painted: it shows nothing there.
    progressed();
    firstframe::later(&r.context, [this] { send({}); });
}

void HTTPSocket::send(const QByteArray& authorization)
{
    Request& r = *request_;
    r.dropReply();
    r.received.clear();

    QNetworkRequest request(r.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Language", "en");
    for (const auto& [name, value] : std::as_const(r.headers))
        request.setRawHeader(name.toLatin1(), value.toLatin1());
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);

    // A custom "POST" keeps Qt from adding a Content-Type of its own.
    r.reply = r.verb == "GET" ? network().get(request) : network().sendCustomRequest(request, r.verb, r.body);
    // Qt's network thread reads no further ahead than this, so a sender that never
    // stops cannot keep it from taking an abort.
    r.reply->setReadBufferSize(readAhead);
    QObject::connect(r.reply, &QNetworkReply::readyRead, &r.context, [this] { received(); });
    QObject::connect(r.reply, &QNetworkReply::finished, &r.context, [this] { finished(); });
    QObject::connect(r.reply, &QNetworkReply::metaDataChanged, &r.context, [this] { headersArrived(); });
    QObject::connect(r.reply, &QNetworkReply::uploadProgress, &r.context, [this] { progressed(); });
    QObject::connect(r.reply, &QNetworkReply::downloadProgress, &r.context, [this] { progressed(); });
    progressed();
}

// The stall timer starts over.
void HTTPSocket::progressed()
{
    stall_.setMode(0);
    stall_.setMode(1);
}

// Qt reads header lines without a limit on their size: past HttpHeaderLimit the
// answer is refused, before its body is read.
void HTTPSocket::headersArrived()
{
    progressed();
    const QList<QNetworkReply::RawHeaderPair>& pairs = request_->reply->rawHeaderPairs();
    qint64 size = 0;
    for (const auto& [name, value] : pairs)
        size += name.size() + 2 + value.size() + 2;
    if (size > HttpHeaderLimit)
        fail(HttpError::TooLarge);
}

void HTTPSocket::received()
{
    // The header lines are known by the first part of the body at the latest.
    const quint64 generation = generation_;
    headersArrived();
    if (generation != generation_)
        return;
    Request& r = *request_;
    r.received += r.reply->read(HttpBodyLimit + 1 - r.received.size());
    if (r.received.size() > HttpBodyLimit)
        fail(HttpError::TooLarge);
}

void HTTPSocket::finished()
{
    const quint64 generation = generation_;
    received();
    if (generation != generation_)
        return; // the header lines or the body were too large
    Request& r = *request_;
    const QVariant status = r.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        fail(codeOf(r.reply->error()));
        return;
    }
    HttpHeaders headers;
    for (const auto& [name, value] : r.reply->rawHeaderPairs())
        headers.append({QString::fromLatin1(name), QString::fromLatin1(value)});

    if (status.toInt() == 401 && onAuthenticationRequired && mayCarryCredentials(r.url)) {
        QString user, password;
        bool again = false;
        dispatch([&] { again = onAuthenticationRequired(headers, user, password); });
        if (generation != generation_)
            return; // the handler started another request or closed the window
        if (again) {
            send(basicAuthorization(user, password));
            return;
        }
    }

    const bool success = status.toInt() >= 200 && status.toInt() <= 299;
    if (!success && !anyStatusIsAPage) {
        fail(status.toInt());
        return;
    }
    // An answer that Qt still calls failed, beyond naming its status, did not arrive
    // whole: the connection broke before the body's end, or the body did not inflate.
    if (success ? r.reply->error() != QNetworkReply::NoError : cutShort(r.reply->error())) {
        fail(codeOf(r.reply->error()));
        return;
    }

    // The socket is free before the handler runs, so the handler may start the next request.
    stall_.setMode(0);
    const std::unique_ptr<Request> done = std::move(request_);
    ++generation_;
    // Decoded as it came, a leading byte-order mark included.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString body = utf8(done->received);
    if (onPageReceived)
        dispatch([&] { onPageReceived(done->address, status.toInt(), headers, body); });
}

void HTTPSocket::fail(int code)
{
    abandon();
    if (onError)
        dispatch([&] { onError(code); });
}

} // namespace fw
