#include "framework/http.h"

#include <QUrl>

namespace fw {

QString headerValue(const HttpHeaders& headers, QStringView name)
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool mayCarryCredentials(const QUrl&) { return false; }

struct HTTPSocket::Request {};

HTTPSocket::HTTPSocket(const QString& name) : name_(name) {}
HTTPSocket::~HTTPSocket() = default;

void HTTPSocket::Get(const QString&) {}
void HTTPSocket::Post(const QString&, const QByteArray&) {}

void HTTPSocket::SetRequestHeader(const QString& name, const QString& value)
{
    for (auto& [key, old] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            old = value;
            return;
        }
    headers_.append({name, value});
}

bool HTTPSocket::busy() const { return request_ != nullptr; }

void HTTPSocket::retire()
{
    request_.reset();
    retired_ = true;
}

} // namespace fw
