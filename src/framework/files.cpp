#include "framework/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace fw {

QString preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFileInfo(folder).isDir() ? folder : QString();
}

TextLines readTextLines(const QString& path)
{
    TextLines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = QFileInfo::exists(path) ? TextLines::Failed : TextLines::Missing;
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return result;

    const QString text = QString::fromUtf8(bytes);
    result.validUtf8 = text.toUtf8() == bytes;
    result.lines = text.split(u'\n');
    if (result.lines.constLast().isEmpty())
        result.lines.removeLast();
    for (QString& line : result.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    result.status = TextLines::Read;
    return result;
}

bool replaceFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes a temporary file next to the target and renames it
    // over the target on commit; without directWriteFallback it never writes
    // the target in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace fw
