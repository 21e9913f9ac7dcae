#pragma once

#include "app/ombrelux2.h"
#include "app/startup.h"
#include "loopbackserver.h"

#include <QByteArray>
#include <QPair>

namespace testing {

inline const QByteArray updatePath = "/statuses/update.xml";

// A loopback server in the posting service's place (the program's application object must stand).
struct PostingService {
    LoopbackServer server;
    // Posts are answered 200 until the test says otherwise.
    PostingService()
    {
        changeSettings().postingService = server.url();
        server.on(updatePath, Answer::page(200, "<status/>"));
    }

    // The bytes of a post of this encoded status, without a login.
    QByteArray request(const QByteArray& status) const
    {
        return "POST /statuses/update.xml?status=" + status + " HTTP/1.0\r\nHost: 127.0.0.1:" +
               QByteArray::number(server.port()) +
               "\r\nAccept: */*\r\nAccept-Language: en\r\nCache-Control: no-cache\r\n"
               "Content-type: application/x-www-form-urlencoded\r\nContent-length: 0\r\n\r\n";
    }
};

// A request with the Basic login line taken out, and the login it carried ("" for none).
inline QPair<QByteArray, QByteArray> splitLogin(QByteArray request)
{
    const QByteArray line = "\r\nAuthorization: Basic ";
    const qsizetype at = request.indexOf(line);
    if (at < 0)
        return {request, {}};
    const qsizetype end = request.indexOf("\r\n", at + 2);
    const QByteArray login = QByteArray::fromBase64(request.mid(at + line.size(), end - at - line.size()));
    request.remove(at, end - at);
    return {request, login};
}

} // namespace testing
