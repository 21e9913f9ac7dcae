#include "framework/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

QString preferencesFolder()
{
    // A relative $XDG_CONFIG_HOME would depend on the current folder; the
    // XDG convention says to ignore it.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return QFileInfo(folder).isDir() ? folder : QString();
}

TextLines readTextLines(const QString& path)
{
    TextLines result;
    // Opened without blocking and checked on the open file itself: opening a
    // FIFO for reading would wait for a writer, and a check of the path
    // before opening could be outrun by a swap.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? TextLines::Missing : TextLines::Failed;
        return result;
    }
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return result;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return result;

    if (bytes.startsWith(utf8ByteOrderMark)) {
        result.byteOrderMark = true;
        bytes.remove(0, utf8ByteOrderMark.size());
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    result.validUtf8 = !decoder.hasError() && text.toUtf8() == bytes;

    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', from);
        if (newline < 0) {
            result.lines.append(text.mid(from));
            result.ends.append(QString());
            break;
        }
        const bool crlf = newline > from && text[newline - 1] == u'\r';
        result.lines.append(text.mid(from, newline - from - (crlf ? 1 : 0)));
        result.ends.append(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        from = newline + 1;
    }
    result.status = TextLines::Read;
    return result;
}

bool replaceFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes a temporary file next to the target (a link's target)
    // and renames it over the target on commit; without directWriteFallback
    // it never writes the target in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace fw
