#include "core/preferencesfile.h"

#include "framework/files.h"
#include "framework/text.h"

#include <new>
#include <optional>

// File format: UTF-8, one "key=value\n" line per entry, nothing else.
// - Key is the text before a line's first "=", value everything after it;
//   nothing is trimmed. A line without "=" (an empty line too) has no value
//   and its whole text is its key.
// - A store changes only the values of the stored key's lines, or appends a
//   line ended by "\n": every other byte stays as it was, "\r\n" line ends
//   and a leading byte-order mark included, except that a last line without
//   an end gets one. A "\r" that is not right before "\n" is part of the
//   value.
// - Bytes that are not UTF-8 read as U+FFFD, so other keys still read, but
//   every store fails: writing the lines back would change those bytes.
// - A store never drops, reorders or merges lines, so it refuses to touch a
//   file holding a line it cannot write back as it was (one without "=").

namespace PreferencesFile {
namespace {

struct Row {
    QString key;
    std::optional<QString> value;
};

Row parse(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {line, std::nullopt};
    return {line.left(eq), line.mid(eq + 1)};
}

// Text that a line can hold and give back as it was: no line break, and no
// unpaired surrogate, which UTF-8 cannot carry.
bool fitsALine(const QString& text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && text.isValidUtf16();
}

// The file's lines; none when the folder is missing or the file cannot be read.
fw::TextLines readFile()
{
    const QString file = path();
    return file.isEmpty() ? fw::TextLines {} : fw::readTextLines(file);
}

} // namespace

QString GetPreff(const QString& key)
{
    try {
        const fw::TextLines file = readFile();
        if (file.status != fw::TextLines::Read)
            return {};
        for (const QString& line : file.lines) {
            const Row row = parse(line);
            if (fw::text::equal(row.key, key))
                return row.value.value_or(QString());
        }
    } catch (const std::bad_alloc&) {
    }
    return {};
}

bool PutPreff(const QString& key, const QString& value)
{
    // A key holding "=" would read back as another key.
    if (key.contains(u'=') || !fitsALine(key) || !fitsALine(value))
        return false;
    try {
        const QString target = path();
        if (target.isEmpty())
            return false;
        const fw::TextLines file = fw::readTextLines(target);
        if (file.status == fw::TextLines::Failed || !file.validUtf8)
            return false;

        QString text;
        bool found = false;
        for (qsizetype i = 0; i < file.lines.size(); ++i) {
            Row row = parse(file.lines[i]);
            if (!row.value)
                return false;
            if (fw::text::equal(row.key, key)) {
                row.value = value;
                found = true;
            }
            const QString& end = file.ends[i];
            text += row.key + u'=' + *row.value + (end.isEmpty() ? fw::text::EndOfLine : end);
        }
        if (!found)
            text += key + u'=' + value + fw::text::EndOfLine;
        return fw::replaceFile(target, (file.byteOrderMark ? fw::utf8ByteOrderMark : QByteArray()) + text.toUtf8());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Unwritable unwritablePart()
{
    try {
        const fw::TextLines file = readFile();
        if (file.status != fw::TextLines::Read)
            return {};
        for (qsizetype i = 0; i < file.lines.size(); ++i)
            if (!parse(file.lines[i]).value)
                return {Unwritable::LineWithoutEquals, i + 1, file.lines[i]};
        if (!file.validUtf8)
            return {Unwritable::NotUtf8, 0, {}};
    } catch (const std::bad_alloc&) {
    }
    return {};
}

QString path()
{
    const QString folder = fw::preferencesFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Ombrelux.prefs");
}

void removeLeftovers()
{
    if (const QString file = path(); !file.isEmpty())
        fw::removeLeftovers(file);
}

} // namespace PreferencesFile
