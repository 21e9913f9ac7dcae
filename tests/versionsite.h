#pragma once

// The running version's files on the version site, as the program asks for
// them, and what the news field says when the site cannot be reached.

#include <QByteArray>
#include <QString>

namespace testing::versionsite {

inline const QByteArray statusPath("/files/version/2.5.01/updatestatus.txt");
inline const QByteArray newsPath("/files/version/2.5.01/news.txt");
inline const QByteArray textPath("/files/version/2.5.01/updatetext.txt");
inline const QByteArray detailsPath("/files/version/2.5.01/updatedetails.txt");

inline const QString newsFailure = QStringLiteral(
    "Ombrelux was unable to connect to news servers. You should ensure you have a valid internet connection");

} // namespace testing::versionsite
