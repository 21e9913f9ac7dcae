#include "framework/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

namespace {

// The file a path names once links are followed, as far as they lead: a
// link's target is replaced and the link stays. A dangling link names the
// file it would point to.
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

bool writeAll(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& content)
{
    // Every write, the sync and the close are checked on the temporary file
    // beside the target: a full disk can take the bytes into no buffer and
    // still fail later, and only a file that reached the disk whole may take
    // the old one's place.
    const QByteArray target = QFile::encodeName(resolvedTarget(path));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.constData(), W_OK) != 0))
        return false;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool written = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, content) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace fw
