#include "windows/maincalc.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const qint64 page = 4096;

// A folder on a file system with little or no room left. Under fullfs.sh it
// is a small tmpfs filled up with a file; elsewhere a file-size limit stands
// in for it: no file can grow past the room left, just as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        const QString small = qEnvironmentVariable("OMBRELUX_SMALL_FS");
        if (!small.isEmpty()) {
            temporary_ = std::make_unique<QTemporaryDir>(small + QStringLiteral("/test-XXXXXX"));
        } else {
            temporary_ = std::make_unique<QTemporaryDir>();
            limited_ = true;
        }
        folder_ = temporary_->path();
    }
    ~FullDisk() { release(); }

    bool onSmallFileSystem() const { return !limited_; }
    QString folder() const { return folder_; }
    QString path(const char* name) const { return folder_ + u'/' + QString::fromLatin1(name); }

    // Leaves room for about `room` bytes more (in whole pages on the tmpfs).
    bool fill(qint64 room)
    {
        if (limited_) {
            if (getrlimit(RLIMIT_FSIZE, &saved_) != 0)
                return false;
            rlimit limit = saved_;
            limit.rlim_cur = rlim_t(room);
            oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
            active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
            return active_;
        }
        const QByteArray filler = QFile::encodeName(path(".filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(page, 'f');
        qint64 size = 0;
        for (ssize_t n; (n = ::write(fd, block.constData(), block.size())) > 0;)
            size += n;
        const bool full = errno == ENOSPC;
        const qint64 kept = qMax<qint64>(0, size / page * page - (room + page - 1) / page * page);
        const bool shrunk = ::ftruncate(fd, kept) == 0;
        ::close(fd);
        active_ = true;
        return full && shrunk;
    }

    void release()
    {
        if (!active_)
            return;
        active_ = false;
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, oldHandler_);
        } else {
            QFile::remove(path(".filler"));
        }
    }

    // The folder's files, the filler aside.
    QStringList files() const
    {
        QStringList names = QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString folder_;
    bool limited_ = false;
    bool active_ = false;
    rlimit saved_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool put(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

const QByteArray savedPrefs = "savedtheme=greenglow\ncalconstartup="
                              "yes\nignoreupdates=yes\ntwitUsername=someone\n";

} // namespace

// Stores on a file system that runs out of room: a store that does not reach
// the disk whole fails and leaves the old file as it was.
class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInfo("full file system: %s",
              qEnvironmentVariableIsSet("OMBRELUX_SMALL_FS") ? "a small tmpfs, filled" : "a file-size limit");
    }
    void replaceFile_data();
    void replaceFile();
    void preferencesStore();
    void startUp();
};

void FullDiskTest::replaceFile_data()
{
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("viaLink");
    QTest::addColumn<bool>("fits");
    // A few bytes stay in the write buffer until the file is closed.
    QTest::newRow("no room, a few bytes") << qint64(0) << 30 << false << false;
    QTest::newRow("no room, a few bytes, through a link") << qint64(0) << 30 << true << false;
    QTest::newRow("a page of room, 10 KB") << page << 10'000 << false << false;
    QTest::newRow("a page of room, 1 MB") << page << 1'000'000 << false << false;
    QTest::newRow("room enough") << 16 * page << 10'000 << false << true;
    QTest::newRow("room enough, through a link") << 16 * page << 10'000 << true << true;
}

void FullDiskTest::replaceFile()
{
    QFETCH(qint64, room);
    QFETCH(int, size);
    QFETCH(bool, viaLink);
    QFETCH(bool, fits);

    FullDisk disk;
    const QString target = disk.path("Ombrelux.prefs");
    QVERIFY(put(target, savedPrefs));
    QString path = target;
    if (viaLink) {
        path = disk.path("link.prefs");
        QVERIFY(QFile::link(target, path));
    }
    QStringList files = disk.files();
    QVERIFY(disk.fill(room));

    QByteArray content(size, 'x');
    content.append('\n');
    const bool stored = fw::replaceFile(path, content);
    disk.release();

    QCOMPARE(stored, fits);
    QCOMPARE(contentOf(target), fits ? content : savedPrefs);
    QCOMPARE(disk.files(), files); // no temporary file left behind
    QCOMPARE(QFileInfo(path).isSymLink(), viaLink);
}

void FullDiskTest::preferencesStore()
{
    FullDisk disk;
    QVERIFY(put(disk.path("Ombrelux.prefs"), savedPrefs));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.folder()));
    QVERIFY(disk.fill(0));

    // The same value, a changed value and a new line: none fits.
    const bool same = PreferencesFile::PutPreff(QStringLiteral("savedtheme"), QStringLiteral("greenglow"));
    const bool changed = PreferencesFile::PutPreff(QStringLiteral("savedtheme"), QStringLiteral("default"));
    const bool added = PreferencesFile::PutPreff(QStringLiteral("newkey"), QStringLiteral("1"));
    disk.release();

    QVERIFY(!same);
    QVERIFY(!changed);
    QVERIFY(!added);
    QCOMPARE(contentOf(disk.path("Ombrelux.prefs")), savedPrefs);
    QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("savedtheme")), QStringLiteral("greenglow"));
    QCOMPARE(disk.files(), QStringList {QStringLiteral("Ombrelux.prefs")});
}

// Start-up stores the file every time (the saved theme and the opening's
// ticks); with no room left it must still leave every setting in place.
void FullDiskTest::startUp()
{
    FullDisk disk;
    QVERIFY(put(disk.path("Ombrelux.prefs"), savedPrefs));
    {
        testing::Program program;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.folder()));
        QVERIFY(disk.fill(0));
        maincalc& calc = fw::ref<maincalc>();
        for (int i = 0; i < 30; ++i) {
            program.clock.advance(100);
            QCoreApplication::processEvents();
        }
        const bool visible = calc.visible();
        disk.release();
        QVERIFY(visible);
        QCOMPARE(contentOf(disk.path("Ombrelux.prefs")), savedPrefs);
    }
    QCOMPARE(contentOf(disk.path("Ombrelux.prefs")), savedPrefs);
    QCOMPARE(disk.files(), QStringList {QStringLiteral("Ombrelux.prefs")});
}

QTEST_MAIN(FullDiskTest)
#include "tst_fulldisk.moc"
