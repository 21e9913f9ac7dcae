#pragma once

#include <QString>

// The user's preferences, kept as "key=value" lines in Ombrelux.prefs in the
// preferences folder. Nothing here throws, logs or reports to the user.
namespace PreferencesFile {

// The value on the first line holding key; "" when there is none or the file
// cannot be read.
QString GetPreff(const QString& key);

// Gives every line holding key the new value, or appends a line for it.
// False, with the file left untouched, when the folder is missing or the file
// cannot be read, holds a line without "=" or cannot be written.
bool PutPreff(const QString& key, const QString& value);

// What keeps every store from changing a file that may well be writable: its
// first line without "=" (numbered from 1) or bytes that are not UTF-8.
struct Unwritable {
    enum Reason { None, LineWithoutEquals, NotUtf8 };
    Reason reason = None;
    qsizetype line = 0;
    QString text;
};
Unwritable unwritablePart();

// The preferences file's path, "" when the folder does not exist.
QString path();

// Removes the temporary files that a save killed halfway left beside the file.
void removeLeftovers();

} // namespace PreferencesFile
