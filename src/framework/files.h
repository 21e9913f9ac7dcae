#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fw {

// The user's preferences folder ($XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config), or an empty string when it does not exist. The
// program never creates it.
QString preferencesFolder();

// A text file read as UTF-8 lines.
struct TextLines {
    enum Status { Read, Missing, Failed };
    Status status = Failed;
    // False when some bytes were not UTF-8; they read as U+FFFD, so writing
    // the lines back would change them.
    bool validUtf8 = true;
    // The file began with the UTF-8 byte-order mark, which is in no line.
    bool byteOrderMark = false;
    // Split after each "\n". The "\n", with a "\r" right before it, is the
    // line's end; any other "\r" belongs to the line. A final "\n" ends the
    // last line rather than starting an empty one.
    QStringList lines;
    QStringList ends; // each line's end as read: "\n", "\r\n", or "" for a last line without one
};
// Reads only a regular file (or a link to one): anything else at the path (a
// folder, a FIFO, a device) could block or never end, and counts as Failed.
TextLines readTextLines(const QString& path);

// The UTF-8 byte-order mark.
inline const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Replaces the file's content in one step: the old file stays whole until the
// new one is complete. An existing file keeps its permissions, and a link its
// place: the file it points to is replaced. The new content is written to a
// temporary file beside it, "<name>.<13 characters of a-z and 0-9>", locked
// while it is written.
bool replaceFile(const QString& path, const QByteArray& content);

// Removes the temporary files that a replaceFile() of this path left in its
// folder when the process was killed during it: regular files named as those
// are, that no writer holds locked. Anything else is left alone.
void removeLeftovers(const QString& path);

} // namespace fw
