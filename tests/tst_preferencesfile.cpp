#include "core/preferencesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using PreferencesFile::GetPreff;
using PreferencesFile::PutPreff;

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
    void unreadable_data();
    void unreadable();
    void missingFolder();
    void largeFile();
    void permissionsKept();
    void failedWriteKeepsOldFile();

private:
    QString prefsPath() const { return m_dir->path() + QStringLiteral("/Ombrelux.prefs"); }
    void writePrefs(const QByteArray& content) const;
    QByteArray readPrefs() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPreferencesFile::init()
{
    // Every test gets a fresh, empty preferences folder; the user's real one
    // is never reached.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

void TestPreferencesFile::writePrefs(const QByteArray& content) const
{
    QFile file(prefsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TestPreferencesFile::readPrefs() const
{
    QFile file(prefsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPreferencesFile::noFile()
{
    QCOMPARE(GetPreff(QStringLiteral("savedtheme")), QString());
    QVERIFY(!QFile::exists(prefsPath()));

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
    QTest::newRow("key on two lines") << QByteArray("k=1\nz=2\nk=3\n") << "k" << "1";
    QTest::newRow("blank before key") << QByteArray("k=1\n k=2\nk =3\n") << " k" << "2";
    QTest::newRow("blank after key") << QByteArray("k=1\n k=2\nk =3\n") << "k " << "3";
    QTest::newRow("case differs") << QByteArray("Key=1\n") << "key" << "";
    QTest::newRow("crlf") << QByteArray("a=1\r\nb=2\r\n") << "b" << "2";
    QTest::newRow("no final newline") << QByteArray("a=1\nb=2") << "b" << "2";
    QTest::newRow("first match lacks =") << QByteArray("k\nk=1\n") << "k" << "";
    QTest::newRow("after line without =") << QByteArray("a=1\nbroken\nb=2\n") << "b" << "2";
    QTest::newRow("after empty line") << QByteArray("a=1\n\nb=2\n") << "b" << "2";
    QTest::newRow("empty key never matches empty line") << QByteArray("a=1\n\n") << "" << "";
    QTest::newRow("non-ascii") << QByteArray("city=Zürich\n") << "city" << QStringLiteral("Zürich");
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
    QTest::newRow("key on two lines") << QByteArray("k=1\nz=2\nk=3\n") << "k" << "9"
                                      << QByteArray("k=9\nz=2\nk=9\n");
    QTest::newRow("keys differ by a blank") << QByteArray("k=1\n k=2\nk =3\n") << "k " << "9"
                                            << QByteArray("k=1\n k=2\nk =9\n");
    QTest::newRow("case differs") << QByteArray("Key=1\n") << "key" << "2"
                                  << QByteArray("Key=1\nkey=2\n");
    QTest::newRow("crlf written back with lf") << QByteArray("a=1\r\nb=2\r\n") << "b" << "3"
                                               << QByteArray("a=1\nb=3\n");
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
    QCOMPARE(GetPreff(key), value);
}

void TestPreferencesFile::storeRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray broken("a=1\nbroken\nb=2\n");
    QTest::newRow("line without =, new key") << broken << "c" << "3";
    QTest::newRow("line without =, its own text") << broken << "broken" << "3";
    QTest::newRow("line without =, other key") << broken << "a" << "3";
    QTest::newRow("empty line") << QByteArray("a=1\n\nb=2\n") << "a" << "3";
    QTest::newRow("empty crlf line") << QByteArray("a=1\r\n\r\n") << "a" << "3";
    QTest::newRow("lone newline") << QByteArray("\n") << "a" << "3";
    QTest::newRow("not utf-8") << QByteArray("a=1\nb=x\xffy\n") << "a" << "3";
    QTest::newRow("10 MB without =") << QByteArray(10 * 1024 * 1024, 'x') << "a" << "3";
    // Such entries could not be read back as stored, and would add lines.
    QTest::newRow("key holding =") << QByteArray("a=1\n") << "a=b" << "3";
    QTest::newRow("key holding newline") << QByteArray("a=1\n") << "x\ny" << "3";
    QTest::newRow("value holding newline") << QByteArray("a=1\n") << "b" << "3\nc=4";
    QTest::newRow("value holding cr") << QByteArray("a=1\n") << "b" << "3\r";
}

void TestPreferencesFile::storeRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);

    writePrefs(content);
    QVERIFY(!PutPreff(key, value));
    QVERIFY(readPrefs() == content);
}

void TestPreferencesFile::unreadable_data()
{
    QTest::addColumn<bool>("directory");
    QTest::newRow("directory") << true;
    QTest::newRow("no read permission") << false;
}

void TestPreferencesFile::unreadable()
{
    QFETCH(bool, directory);

    if (directory) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ombrelux.prefs")));
    } else {
        if (geteuid() == 0)
            QSKIP("root reads files whatever their permissions");
        writePrefs("a=1\n");
        QVERIFY(QFile::setPermissions(prefsPath(), {}));
    }
    QCOMPARE(GetPreff(QStringLiteral("a")), QString());
    QVERIFY(!PutPreff(QStringLiteral("a"), QStringLiteral("2")));
    if (directory) {
        QVERIFY(QFileInfo(prefsPath()).isDir());
    } else {
        QVERIFY(QFile::setPermissions(prefsPath(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readPrefs(), QByteArray("a=1\n"));
    }
}

void TestPreferencesFile::missingFolder()
{
    const QString missing = m_dir->path() + QStringLiteral("/missing");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(missing));

    QCOMPARE(GetPreff(QStringLiteral("a")), QString());
    QVERIFY(!PutPreff(QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestPreferencesFile::largeFile()
{
    QByteArray content;
    for (int i = 0; content.size() < 10 * 1024 * 1024; ++i)
        content += "key" + QByteArray::number(i) + "=value" + QByteArray::number(i) + '\n';
    writePrefs(content);

    QCOMPARE(GetPreff(QStringLiteral("key1")), QStringLiteral("value1"));
    QVERIFY(PutPreff(QStringLiteral("key1"), QStringLiteral("new")));
    content.replace("key1=value1\n", "key1=new\n"); // the only line starting "key1="
    QVERIFY(readPrefs() == content);
}

void TestPreferencesFile::permissionsKept()
{
    writePrefs("a=1\n");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(prefsPath(), mode));

    QVERIFY(PutPreff(QStringLiteral("a"), QStringLiteral("2")));
    QCOMPARE(readPrefs(), QByteArray("a=2\n"));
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
    limited.rlim_cur = 64 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);

    const bool stored = PutPreff(QStringLiteral("big"), QString(1024 * 1024, u'x'));

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!stored);
    QCOMPARE(readPrefs(), QByteArray("savedtheme=Dark\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Ombrelux.prefs")});
}

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferencesfile.moc"
