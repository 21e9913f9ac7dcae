#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/services.h"
#include "preferences/prefswindow.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

// The credential store against a real Secret Service on a private bus
// (tests/keyring.sh starts it), and against a bus where none runs.

namespace {

const QString application = QStringLiteral("Ombrelux");
const QString passwordItem = QStringLiteral("twitterAccountPassword");

// Asks the keyring through its own command-line client, as a user would.
QString secretTool(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    if (exitCode)
        *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList itemAttributes(const QString& name)
{
    return {QStringLiteral("application"), application, QStringLiteral("name"), name};
}

// Every file under a folder that holds these bytes.
QStringList filesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList holding;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            holding << file.fileName();
    }
    return holding;
}

} // namespace

class KeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store{application};
    const QString keyringHome = qEnvironmentVariable("HOME"); // where the daemon keeps its files

private slots:
    void init()
    {
        secretTool(QStringList{QStringLiteral("clear")} + itemAttributes(passwordItem));
    }

    void storeReadReplace()
    {
        const QString name = QStringLiteral("roundTrip");
        QCOMPARE(store.read(name).status, fw::Credential::Missing);

        QVERIFY(store.store(name, QStringLiteral("first secret")));
        fw::Credential read = store.read(name);
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, QStringLiteral("first secret"));

        const QString replaced = QStringLiteral("zweites Geheimnis ✓ \"quoted\"");
        QVERIFY(store.store(name, replaced));
        read = store.read(name);
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, replaced);
        QCOMPARE(secretTool(QStringList{QStringLiteral("lookup")} + itemAttributes(name)), replaced);

        // One item, replaced in place, labelled for the keyring manager.
        const QString listed = secretTool(QStringList{QStringLiteral("search"), QStringLiteral("--all")} +
                                          itemAttributes(name));
        QCOMPARE(listed.count(QStringLiteral("label = ")), 1);
        QVERIFY2(listed.contains(QStringLiteral("label = Ombrelux: roundTrip")), qPrintable(listed));
    }

    void emptyValueIsNotMissing()
    {
        const QString name = QStringLiteral("emptyValue");
        QVERIFY(store.store(name, QString()));
        const fw::Credential read = store.read(name);
        QCOMPARE(read.status, fw::Credential::Found);
        QVERIFY(read.value.isEmpty());
        QCOMPARE(store.read(QStringLiteral("neverStored")).status, fw::Credential::Missing);
    }

    // An item that another program made with the same attributes is found too.
    void readsAnItemMadeByTheKeyringTool()
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("store"), QStringLiteral("--label=x")} +
                                                      itemAttributes(QStringLiteral("byTool")));
        tool.write("from the tool");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        const fw::Credential read = store.read(QStringLiteral("byTool"));
        QCOMPARE(read.status, fw::Credential::Found);
        QCOMPARE(read.value, QStringLiteral("from the tool"));
    }

    // The window reads the keyring inside its creation: no timer or queued
    // event of the program may run while it waits for the answer.
    void noEventRunsDuringACall()
    {
        int delivered = 0;
        QTimer::singleShot(0, this, [&] { ++delivered; });
        QMetaObject::invokeMethod(this, [&] { ++delivered; }, Qt::QueuedConnection);
        store.store(QStringLiteral("quiet"), QStringLiteral("x"));
        store.read(QStringLiteral("quiet"));
        QCOMPARE(delivered, 0);
        QTRY_COMPARE(delivered, 2);
    }

    // "Save Settings" puts the password into the keyring and nowhere else, empties an
    // older version's password line, and the next window reads it back.
    void saveSettingsKeepsThePasswordInTheKeyringOnly()
    {
        const QString password = QStringLiteral("Kor3-unique-Passw0rd");
        const QString oldPassword = QStringLiteral("0ld-Clear-Passw0rd");
        testing::Program program;
        fw::platform().credentials = &store;
        QVERIFY(PreferencesFile::PutPreff(QStringLiteral("twitPassword"), oldPassword));

        prefswindow& w = fw::ref<prefswindow>();
        QCOMPARE(w.twitterPassword->text(), oldPassword); // no item yet: the old line is read
        w.twitterUsername->setText(QStringLiteral("arena_team"));
        w.twitterPassword->setText(password);
        testing::click(*w.PushButton8);
        QVERIFY(!w.PushButton8->bold());

        QCOMPARE(secretTool(QStringList{QStringLiteral("lookup")} + itemAttributes(passwordItem)), password);
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitPassword")), QString());
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitUsername")), QStringLiteral("arena_team"));
        for (const QString& home : {keyringHome, qEnvironmentVariable("HOME")}) {
            QCOMPARE(filesHolding(home, password.toUtf8()), QStringList());
            QCOMPARE(filesHolding(home, oldPassword.toUtf8()), QStringList());
        }

        w.Close();
        testing::settle();
        prefswindow& again = fw::ref<prefswindow>();
        QCOMPARE(again.twitterUsername->text(), QStringLiteral("arena_team"));
        QCOMPARE(again.twitterPassword->text(), password);
        QVERIFY(again.PushButton8->bold());
    }
};

// The same calls on a session bus where no Secret Service runs.
class NoKeyringTest : public QObject {
    Q_OBJECT

    fw::SecretServiceStore store{application};

private slots:
    void readIsUnreadableAndStoreFails()
    {
        QCOMPARE(store.read(passwordItem).status, fw::Credential::Unreadable);
        QVERIFY(!store.store(passwordItem, QStringLiteral("secret")));
        QCOMPARE(store.read(passwordItem).status, fw::Credential::Unreadable);
    }

    // The window falls back to an older version's line, and a failed save
    // leaves that line alone and stores nothing in clear.
    void windowWithoutAKeyring()
    {
        testing::Program program;
        fw::platform().credentials = &store;
        QVERIFY(PreferencesFile::PutPreff(QStringLiteral("twitPassword"), QStringLiteral("old")));
        prefswindow& w = fw::ref<prefswindow>();
        QCOMPARE(w.twitterPassword->text(), QStringLiteral("old"));
        w.twitterPassword->setText(QStringLiteral("brand-new-secret"));
        testing::click(*w.PushButton8);
        QVERIFY(!w.PushButton8->bold());
        QCOMPARE(w.twitterPassword->text(), QStringLiteral("brand-new-secret"));
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("twitPassword")), QStringLiteral("old"));
        QCOMPARE(filesHolding(qEnvironmentVariable("HOME"), "brand-new-secret"), QStringList());
        QCOMPARE(program.messageBox.texts, QStringList());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray service = qgetenv("OMBRELUX_SECRET_SERVICE");
    if (service == "running") {
        KeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    if (service == "absent") {
        NoKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    std::fputs("tst_keyring runs through tests/keyring.sh, which starts the Secret Service\n", stderr);
    return 2;
}

#include "tst_keyring.moc"
