/*
 * Tests the key=value preferences file that GetPreff reads and PutPreff rewrites, in the folder
 * named by XDG_CONFIG_HOME or by HOME. init points both variables at a fresh temporary folder for
 * every test, and writePrefs and readPrefs set and read the file's raw bytes, so each case checks
 * the value returned and also the exact bytes left on disk, including that reads and refused
 * stores change nothing. Further cases cover what unwritablePart reports, places that are not
 * regular files, links, the folder choice, large files, permissions, failed writes, and
 * removeLeftovers clearing the temporary a killed save leaves behind.
 */
#include "core/preferencesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using PreferencesFile::GetPreff;
using PreferencesFile::PutPreff;
using PreferencesFile::Unwritable;

class TestPreferencesFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void noFile();
    void read_data();
    void read();
    void store_data();
    void store();
    void storeRefused_data();
    void storeRefused();
    void unwritablePart_data();
    void unwritablePart();
    void unreadable_data();
    void unreadable();
    void linkToAFileIsFollowed();
    void folder_data();
    void folder();
    void missingFolder();
    void largeFile();
    void permissionsKept();
    void failedWriteKeepsOldFile();
    void leftoverOfAKilledSaveIsRemoved();

private:
    // Valid only while XDG_CONFIG_HOME points at m_dir, as init sets it; folder() and
    // missingFolder() point the variables elsewhere and build their own paths.
    QString prefsPath() const { return m_dir->path() + QStringLiteral("/Ombrelux.prefs"); }
    void writePrefs(const QByteArray& content) const;
    QByteArray readPrefs() const;

    // Replaced in every init, which deletes the previous test's folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPreferencesFile::init()
{
    // Every test gets a fresh, empty preferences folder; the user's real one
    // is never reached.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both are set because the folder comes from XDG_CONFIG_HOME when it is absolute, and from
    // HOME/.config otherwise; a QTemporaryDir path is absolute, so the file is
    // m_dir/Ombrelux.prefs.
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

void TestPreferencesFile::writePrefs(const QByteArray& content) const
{
    QFile file(prefsPath());
    // A failed check here ends only this helper, so the calling test still runs and fails on its
    // own comparisons.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TestPreferencesFile::readPrefs() const
{
    QFile file(prefsPath());
    // A missing or unopenable file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPreferencesFile::noFile()
{
    // A missing file reads as an empty value and is not created by reading.
    QCOMPARE(GetPreff(QStringLiteral("savedtheme")), QString());
    QVERIFY(!QFile::exists(prefsPath()));

    // The first store creates the file with a single line ending in "\n".
    QVERIFY(PutPreff(QStringLiteral("savedtheme"), QStringLiteral("Dark")));
    QCOMPARE(readPrefs(), QByteArray("savedtheme=Dark\n"));
}

void TestPreferencesFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("a=1\nb=2\n") << "b" << "2";
    QTest::newRow("missing key") << QByteArray("a=1\n") << "b" << "";
    QTest::newRow("value holding =") << QByteArray("f=a=b=\n") << "f" << "a=b=";
    QTest::newRow("empty value") << QByteArray("k=\n") << "k" << "";
    QTest::newRow("nothing trimmed") << QByteArray("k= v \n") << "k" << " v ";
    // When a key appears on several lines, reading returns the first.
    QTest::newRow("key on two lines") << QByteArray("k=1\nz=2\nk=3\n") << "k" << "1";
    // Blanks around a key belong to it: " k" and "k " match only their own lines, never "k".
    QTest::newRow("blank before key") << QByteArray("k=1\n k=2\nk =3\n") << " k" << "2";
    QTest::newRow("blank after key") << QByteArray("k=1\n k=2\nk =3\n") << "k " << "3";
    QTest::newRow("case differs") << QByteArray("Key=1\n") << "key" << "";
    QTest::newRow("crlf") << QByteArray("a=1\r\nb=2\r\n") << "b" << "2";
    // Only the "\r" right before "\n" is the line end, so an earlier "\r" stays in the value.
    QTest::newRow("cr before crlf is the value's") << QByteArray("a=b\r\r\nc=d\n") << "a" << "b\r";
    QTest::newRow("cr inside the value") << QByteArray("a=x\ry\n") << "a" << "x\ry";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "a=1\n") << "a" << "1";
    // Only one leading byte-order mark is skipped; a second one becomes the first character of the
    // key.
    QTest::newRow("second byte-order mark is the key's") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a=1\n")
                                                         << QStringLiteral("\uFEFFa") << "1";
    QTest::newRow("no final newline") << QByteArray("a=1\nb=2") << "b" << "2";
    // The first line equal to the key decides even without "=", and then reads as empty instead of
    // the later "k=1".
    QTest::newRow("first match lacks =") << QByteArray("k\nk=1\n") << "k" << "";
    QTest::newRow("after line without =") << QByteArray("a=1\nbroken\nb=2\n") << "b" << "2";
    QTest::newRow("after empty line") << QByteArray("a=1\n\nb=2\n") << "b" << "2";
    // An empty key does not match an empty line, which has no "=".
    QTest::newRow("empty key never matches empty line") << QByteArray("a=1\n\n") << "" << "";
    QTest::newRow("non-ascii") << QByteArray("city=Zürich\n") << "city" << QStringLiteral("Zürich");
    // Invalid UTF-8 spoils only its own line: keys on other lines still read.
    QTest::newRow("after bad byte") << QByteArray("a=\xff\xfe\nc=3\n") << "c" << "3";
    QTest::newRow("after cut sequence") << QByteArray("a=\xe2\x82\nc=3\n") << "c" << "3";
    QTest::newRow("bad byte read as U+FFFD") << QByteArray("a=x\xffy\n") << "a"
                                             << QStringLiteral("x\uFFFDy");
}

void TestPreferencesFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writePrefs(content);
    QCOMPARE(GetPreff(key), expected);
    // Reading must leave the file byte for byte as it was.
    QCOMPARE(readPrefs(), content);
}

void TestPreferencesFile::store_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray twoKeys("savedtheme=Dark\ncalconstartup=1\n");
    QTest::newRow("append third key") << twoKeys << "lastcalc" << "12"
                                      << twoKeys + "lastcalc=12\n";
    QTest::newRow("change first line in place") << twoKeys << "savedtheme" << "Light"
                                                << QByteArray("savedtheme=Light\ncalconstartup=1\n");
    QTest::newRow("value holding =") << QByteArray("f=a=b\n") << "g" << "x=y=="
                                     << QByteArray("f=a=b\ng=x=y==\n");
    QTest::newRow("empty value") << QByteArray("a=1\nb=2\n") << "a" << ""
                                 << QByteArray("a=\nb=2\n");
    // Unlike reading, storing rewrites every line holding the key, so both "k" lines get the new
    // value.
    QTest::newRow("key on two lines") << QByteArray("k=1\nz=2\nk=3\n") << "k" << "9"
                                      << QByteArray("k=9\nz=2\nk=9\n");
    QTest::newRow("keys differ by a blank") << QByteArray("k=1\n k=2\nk =3\n") << "k " << "9"
                                            << QByteArray("k=1\n k=2\nk =9\n");
    QTest::newRow("case differs") << QByteArray("Key=1\n") << "key" << "2"
                                  << QByteArray("Key=1\nkey=2\n");
    QTest::newRow("crlf lines keep their ends") << QByteArray("a=1\r\nb=2\r\n") << "b" << "3"
                                                << QByteArray("a=1\r\nb=3\r\n");
    // Changed lines keep their own "\r\n", but an appended line always ends in "\n" alone,
    // whatever the others use.
    QTest::newRow("crlf file, new key") << QByteArray("a=1\r\n") << "b" << "2" << QByteArray("a=1\r\nb=2\n");
    // Only a "\r" right before "\n" belongs to the line end.
    QTest::newRow("cr before crlf kept") << QByteArray("a=b\r\r\nc=d\n") << "c" << "e"
                                         << QByteArray("a=b\r\r\nc=e\n");
    QTest::newRow("cr before lf kept") << QByteArray("a=b\r\nc=d\n") << "c" << "e"
                                       << QByteArray("a=b\r\nc=e\n");
    QTest::newRow("cr inside a value kept") << QByteArray("a=x\ry\n") << "b" << "1"
                                            << QByteArray("a=x\ry\nb=1\n");
    // A leading byte-order mark stays where it is.
    QTest::newRow("byte-order mark, new key") << QByteArray("\xEF\xBB\xBF" "a=1\n") << "b" << "2"
                                              << QByteArray("\xEF\xBB\xBF" "a=1\nb=2\n");
    QTest::newRow("byte-order mark, first key") << QByteArray("\xEF\xBB\xBF" "a=1\n") << "a" << "2"
                                                << QByteArray("\xEF\xBB\xBF" "a=2\n");
    // With only a byte-order mark in the file, the new line goes after it.
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << "a" << "1"
                                           << QByteArray("\xEF\xBB\xBF" "a=1\n");
    // A last line without a newline gets one before the appended line.
    QTest::newRow("no final newline") << QByteArray("a=1\nb=2") << "c" << "3"
                                      << QByteArray("a=1\nb=2\nc=3\n");
    QTest::newRow("empty file") << QByteArray() << "a" << "1" << QByteArray("a=1\n");
    QTest::newRow("non-ascii") << QByteArray("city=Zürich\n") << "mot" << QStringLiteral("été")
                               << QByteArray("city=Zürich\nmot=été\n");
}

void TestPreferencesFile::store()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    writePrefs(before);
    QVERIFY(PutPreff(key, value));
    QCOMPARE(readPrefs(), after);
    // Each stored value must read back unchanged.
    QCOMPARE(GetPreff(key), value);
}

void TestPreferencesFile::storeRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // A file with one line lacking "=" refuses every store, whether the key is new, is that line's
    // text, or sits on a healthy line.
    const QByteArray broken("a=1\nbroken\nb=2\n");
    QTest::newRow("line without =, new key") << broken << "c" << "3";
    QTest::newRow("line without =, its own text") << broken << "broken" << "3";
    QTest::newRow("line without =, other key") << broken << "a" << "3";
    QTest::newRow("empty line") << QByteArray("a=1\n\nb=2\n") << "a" << "3";
    QTest::newRow("empty crlf line") << QByteArray("a=1\r\n\r\n") << "a" << "3";
    QTest::newRow("lone newline") << QByteArray("\n") << "a" << "3";
    QTest::newRow("not utf-8") << QByteArray("a=1\nb=x\xffy\n") << "a" << "3";
    // A single 10 MB line with no newline and no "=" is refused like any line without "=".
    QTest::newRow("10 MB without =") << QByteArray(10 * 1024 * 1024, 'x') << "a" << "3";
    // Such entries could not be read back as stored, and would add lines.
    QTest::newRow("key holding =") << QByteArray("a=1\n") << "a=b" << "3";
    QTest::newRow("key holding newline") << QByteArray("a=1\n") << "x\ny" << "3";
    QTest::newRow("value holding newline") << QByteArray("a=1\n") << "b" << "3\nc=4";
    QTest::newRow("value holding cr") << QByteArray("a=1\n") << "b" << "3\r";
    // UTF-8 cannot carry an unpaired surrogate: it would come back as "?".
    QTest::newRow("key with a lone high surrogate") << QByteArray("a=1\n") << QString(QChar(0xD800)) << "3";
    QTest::newRow("key with a lone low surrogate") << QByteArray("a=1\n") << QStringLiteral("k") + QChar(0xDC00)
                                                   << "3";
    QTest::newRow("value with a lone surrogate") << QByteArray("a=1\n") << "a" << QString(QChar(0xDBFF));
    QTest::newRow("value with surrogates swapped") << QByteArray("a=1\n") << "a"
                                                   << QString(QChar(0xDC00)) + QChar(0xD800);
}

void TestPreferencesFile::storeRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);

    writePrefs(content);
    QVERIFY(!PutPreff(key, value));
    // A refused store leaves the file's bytes exactly as they were.
    QVERIFY(readPrefs() == content);
}

// What keeps a writable file from taking a store, for the user to mend.
void TestPreferencesFile::unwritablePart_data()
{
    // reason is compared as an int; line is 1-based, and 0 when no line is named.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("line without =") << QByteArray("a=1\nbroken\nb=2\n") << int(Unwritable::LineWithoutEquals) << 2
                                    << "broken";
    QTest::newRow("empty crlf line, then another") << QByteArray("a=1\r\n\r\nc\n")
                                                   << int(Unwritable::LineWithoutEquals) << 2 << "";
    // Bad UTF-8 names no line or text.
    QTest::newRow("not utf-8") << QByteArray("a=1\nb=x\xffy\n") << int(Unwritable::NotUtf8) << 0 << "";
    // When both faults are present, the line without "=" is the one reported.
    QTest::newRow("not utf-8 and a line without =") << QByteArray("a=\xff\nbroken\n")
                                                    << int(Unwritable::LineWithoutEquals) << 2 << "broken";
    QTest::newRow("nothing in the way") << QByteArray("a=1\n") << int(Unwritable::None) << 0 << "";
}

void TestPreferencesFile::unwritablePart()
{
    QFETCH(QByteArray, content);
    QFETCH(int, reason);
    QFETCH(int, line);
    QFETCH(QString, text);

    writePrefs(content);
    const Unwritable found = PreferencesFile::unwritablePart();
    QCOMPARE(int(found.reason), reason);
    QCOMPARE(found.line, qsizetype(line));
    QCOMPARE(found.text, text);
    // A store succeeds exactly when unwritablePart finds nothing in the way.
    QCOMPARE(PutPreff(QStringLiteral("a"), QStringLiteral("2")), reason == Unwritable::None);
}

// Anything but a regular file (or a link to one) at the file's place reads as
// missing and makes stores fail, at once: opening a FIFO would block, and a
// device could be read forever.
void TestPreferencesFile::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("no read permission") << "no read permission";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to a fifo") << "link to a fifo";
    QTest::newRow("link to a device") << "link to a device";
}

void TestPreferencesFile::unreadable()
{
    QFETCH(QString, kind);

    // Built once here for the POSIX calls below, which take encoded file names.
    const QByteArray path = QFile::encodeName(prefsPath());
    const QByteArray fifo = QFile::encodeName(m_dir->path() + QStringLiteral("/fifo"));
    if (kind == u"directory") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ombrelux.prefs")));
    } else if (kind == u"no read permission") {
        if (geteuid() == 0)
            QSKIP("root reads files whatever their permissions");
        writePrefs("a=1\n");
        // No permission bits at all, so even the owner cannot read the file.
        QVERIFY(QFile::setPermissions(prefsPath(), {}));
    } else if (kind == u"fifo") {
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (kind == u"link to a fifo") {
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        QCOMPARE(symlink(fifo.constData(), path.constData()), 0);
    } else {
        // The remaining kind, "link to a device", points the file's place at /dev/zero.
        QCOMPARE(symlink("/dev/zero", path.constData()), 0);
    }
    // Taken before the calls, so the checks below can show the entry kept its kind and was not
    // replaced by a regular file.
    const QFileInfo before(prefsPath());

    alarm(20); // a read that blocks ends the test here rather than at the run's time limit
    const QString read = GetPreff(QStringLiteral("a"));
    const bool stored = PutPreff(QStringLiteral("a"), QStringLiteral("2"));
    // Cancels the alarm once both calls have returned.
    alarm(0);
    QCOMPARE(read, QString());
    QVERIFY(!stored);

    const QFileInfo after(prefsPath());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
    if (kind == u"no read permission") {
        // Owner read and write are restored so the untouched content can be read back, and so the
        // temporary folder can be removed.
        QVERIFY(QFile::setPermissions(prefsPath(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readPrefs(), QByteArray("a=1\n"));
    }
}

void TestPreferencesFile::linkToAFileIsFollowed()
{
    const QString target = m_dir->path() + QStringLiteral("/kept.prefs");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a=1\n");
    }
    // The file's place becomes a link to target.
    QVERIFY(QFile::link(target, prefsPath()));

    QCOMPARE(GetPreff(QStringLiteral("a")), QStringLiteral("1"));
    QVERIFY(PutPreff(QStringLiteral("a"), QStringLiteral("2")));
    // After the store the path is still a link and target holds the new content: the write goes
    // through the link instead of replacing it.
    QVERIFY(QFileInfo(prefsPath()).isSymLink());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a=2\n"));
}

// $XDG_CONFIG_HOME names the folder only as an absolute path; otherwise the
// folder is ~/.config.
void TestPreferencesFile::folder_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<bool>("used");
    // "ABSOLUTE" is a marker that folder() replaces with the real absolute path, which only exists
    // once the temporary folder does.
    QTest::newRow("absolute") << QByteArray("ABSOLUTE") << true;
    QTest::newRow("relative") << QByteArray("relative/config") << false;
    QTest::newRow("dot") << QByteArray(".") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestPreferencesFile::folder()
{
    QFETCH(QByteArray, configHome);
    QFETCH(bool, used);

    // The current folder holds "relative/config" and ".", each with a file.
    const QString home = m_dir->path() + QStringLiteral("/home");
    const QString work = m_dir->path() + QStringLiteral("/work");
    const QString absolute = m_dir->path() + QStringLiteral("/absolute");
    // HOME/.config, a relative folder under the current folder, and an absolute folder, each given
    // a file whose "where" value tells which one was read.
    const QStringList folders{home + QStringLiteral("/.config"), work + QStringLiteral("/relative/config"), absolute};
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(folder));
    const auto put = [](const QString& folder, const QByteArray& content) {
        QFile file(folder + QStringLiteral("/Ombrelux.prefs"));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    QVERIFY(put(home + QStringLiteral("/.config"), "where=home\n"));
    QVERIFY(put(work + QStringLiteral("/relative/config"), "where=relative\n"));
    // A file in the current folder itself, which XDG_CONFIG_HOME="." would select if it were used.
    QVERIFY(put(work, "where=current\n"));
    QVERIFY(put(absolute, "where=absolute\n"));
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", configHome == "ABSOLUTE" ? QFile::encodeName(absolute) : configHome);

    const QString where = GetPreff(QStringLiteral("where"));
    const bool stored = PutPreff(QStringLiteral("new"), QStringLiteral("1"));
    // The current folder is restored before any check, since a failed check returns at once and
    // would leave later tests running in work.
    QDir::setCurrent(oldCurrent);
    QCOMPARE(where, QString::fromLatin1(used ? "absolute" : "home"));
    QVERIFY(stored);
    const QString folder = used ? absolute : home + QStringLiteral("/.config");
    QFile file(folder + QStringLiteral("/Ombrelux.prefs"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The store went to the same file the read came from, appended after its line.
    QCOMPARE(file.readAll(), QByteArray("where=") + (used ? "absolute" : "home") + "\nnew=1\n");
}

void TestPreferencesFile::missingFolder()
{
    // The variable is absolute, so it is used, but the folder it names does not exist.
    const QString missing = m_dir->path() + QStringLiteral("/missing");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(missing));

    QCOMPARE(GetPreff(QStringLiteral("a")), QString());
    QVERIFY(!PutPreff(QStringLiteral("a"), QStringLiteral("1")));
    // A failed store does not create the folder.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPreferencesFile::largeFile()
{
    QByteArray content;
    // Lines "key0=value0", "key1=value1" and so on, until the content reaches 10 MB.
    for (int i = 0; content.size() < 10 * 1024 * 1024; ++i)
        content += "key" + QByteArray::number(i) + "=value" + QByteArray::number(i) + '\n';
    writePrefs(content);

    QCOMPARE(GetPreff(QStringLiteral("key1")), QStringLiteral("value1"));
    QVERIFY(PutPreff(QStringLiteral("key1"), QStringLiteral("new")));
    content.replace("key1=value1\n", "key1=new\n"); // the only line starting "key1="
    // The whole 10 MB file must equal the expected bytes, with only the one line changed.
    QVERIFY(readPrefs() == content);
}

void TestPreferencesFile::permissionsKept()
{
    writePrefs("a=1\n");
    // Owner read and write plus group read, a mode that differs from a newly created file's.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(prefsPath(), mode));

    QVERIFY(PutPreff(QStringLiteral("a"), QStringLiteral("2")));
    QCOMPARE(readPrefs(), QByteArray("a=2\n"));
    // The User flags describe the running user's access rather than the file's mode, so they are
    // masked out before comparing.
    QCOMPARE(QFile::permissions(prefsPath()) & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

void TestPreferencesFile::failedWriteKeepsOldFile()
{
    // A file size limit makes the write fail halfway, like a full disk, and
    // binds root as well.
    writePrefs("savedtheme=Dark\n");
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit limited = saved;
    // 64 KiB is well below the 1 MiB value stored below, so the write must pass the limit.
    limited.rlim_cur = 64 * 1024;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);

    const bool stored = PutPreff(QStringLiteral("big"), QString(1024 * 1024, u'x'));

    // Limit and handler are restored before any check, so a failed check cannot leave them in
    // place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!stored);
    QCOMPARE(readPrefs(), QByteArray("savedtheme=Dark\n"));
    // Besides the old file kept intact, no temporary of the failed save remains in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Ombrelux.prefs")});
}

void TestPreferencesFile::leftoverOfAKilledSaveIsRemoved()
{
    // A save killed halfway: past a file size limit, the process ends by SIGXFSZ
    // in the middle of its write.
    writePrefs("savedtheme=Dark\n");
    // The save runs in a child process so that it can be killed mid-write without ending the test.
    const pid_t saver = fork();
    if (saver == 0) {
        // No core file, and the default SIGXFSZ action ends the child when its write crosses the
        // 64 KiB limit.
        const rlimit noCore {0, 0};
        const rlimit small {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &small);
        PutPreff(QStringLiteral("big"), QString(1024 * 1024, u'x'));
        // Reached only if the save returned; then the signal check below fails. _exit skips the
        // child's normal shutdown.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(saver, &status, 0), saver);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    const QDir folder(m_dir->path());
    // The killed save must have left exactly one file beside ours whose name starts with the
    // file's name and a dot.
    const QStringList left = folder.entryList({QStringLiteral("Ombrelux.prefs.*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);

    // Beside it, what is not ours to remove: names a person gives, another file's
    // temporary, a link and a folder named like ours, and a temporary that a
    // live writer holds.
    const QString ours = left.first();
    // The part of the leftover's name after "Ombrelux.prefs.", reused below for names that differ
    // only in case or in prefix.
    const QString suffix = ours.mid(QStringLiteral("Ombrelux.prefs.").size());
    const QStringList others {QStringLiteral("Ombrelux.prefs.bak"), QStringLiteral("Ombrelux.prefs.backup202401"),
                              QStringLiteral("Ombrelux.prefs.") + suffix.toUpper(), QStringLiteral("Other.prefs.") + suffix};
    for (const QString& name : others) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A temporary-like name held with an exclusive flock, as a live writer's would be;
    // removeLeftovers must leave it while the lock is held.
    const QString held = QStringLiteral("Ombrelux.prefs.") + QString(13, u'7');
    QFile writer(folder.filePath(held));
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QCOMPARE(flock(writer.handle(), LOCK_EX | LOCK_NB), 0);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("kept"));
    QFile(target).open(QIODevice::WriteOnly);
    // A link and a folder with leftover-like names must survive, and the file the link points to
    // must too.
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("Ombrelux.prefs.") + QString(13, u'1'))));
    QVERIFY(folder.mkdir(QStringLiteral("Ombrelux.prefs.") + QString(13, u'2')));
    // Every entry, links and folders included, so that any extra removal shows in the comparison.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    PreferencesFile::removeLeftovers();

    QStringList expected = before;
    // Only the killed save's leftover may go; every other entry and the preferences file stay.
    expected.removeOne(ours);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected);
    QVERIFY(QFile::exists(target));
    QCOMPARE(readPrefs(), QByteArray("savedtheme=Dark\n"));
}

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferencesfile.moc"
