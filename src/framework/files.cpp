#include "framework/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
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

// The suffix of a temporary file: a name no person gives a file by hand, so
// that removeLeftovers() can tell ours apart.
constexpr int suffixLength = 13; // a 64-bit number in base 36

QByteArray temporarySuffix()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(suffixLength, '0');
}

bool isTemporarySuffix(QStringView suffix)
{
    return suffix.size() == suffixLength
        && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); });
}

} // namespace

void removeLeftovers(const QString& path)
{
    const QFileInfo file(path);
    const QString prefix = file.fileName() + u'.';
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporarySuffix(QStringView(name).mid(prefix.size())))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        // Checked on the open file: a link is not followed, and a file that a
        // writer holds (another instance saving right now) stays.
        const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.constData());
        ::close(fd);
    }
}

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
        temporary = target + '.' + temporarySuffix();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    ::flock(fd, LOCK_EX | LOCK_NB); // a new file: nobody else holds it. Tells a live writer from a leftover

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
