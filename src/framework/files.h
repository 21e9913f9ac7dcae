#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fw {

// The user's preferences folder, or an empty string when it does not exist.
// The program never creates it.
QString preferencesFolder();

// A text file read as UTF-8 lines.
struct TextLines {
    enum Status { Read, Missing, Failed };
    Status status = Failed;
    // False when some bytes were not UTF-8; they read as U+FFFD, so writing
    // the lines back would change them.
    bool validUtf8 = true;
    // Split at "\n"; a "\r" before it is dropped. A final "\n" ends the last
    // line rather than starting an empty one.
    QStringList lines;
};
TextLines readTextLines(const QString& path);

// Replaces the file's content in one step: the old file stays whole until the
// new one is complete. An existing file keeps its permissions.
bool replaceFile(const QString& path, const QByteArray& content);

} // namespace fw
