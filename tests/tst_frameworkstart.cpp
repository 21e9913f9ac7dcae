// The toolkit's own start and shutdown, which the other suites cannot see:
// they run inside QTest's application, while the program runs inside
// fw::Framework's.
#include "framework/application.h"
#include "framework/transport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTest>

namespace {

// Whether a thread of this process has the given name.
bool threadNamed(const char* name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return true;
    }
    return false;
}

} // namespace

class FrameworkStartTest : public QObject {
    Q_OBJECT

private slots:
    // The font list is read on a thread of its own while start-up goes on. A
    // program that quits before its first frame must not tear the application
    // down under that thread, nor leave it behind; and the next start must
    // find the fonts as before.
    void aShutdownRightAfterTheStartLeavesNoThreadBehind()
    {
        for (int round = 0; round < 2; ++round) {
            int argc = 1;
            char name[] = "tst_frameworkstart";
            char* argv[] = {name, nullptr};
            fw::Framework framework(argc, argv);
            if (round == 1)
                QVERIFY(!QFontDatabase::families().isEmpty());
            QCOMPARE(framework.shutdown(), 0);
            QVERIFY(!threadNamed(fw::Framework::fontReaderName));
        }
    }

    // A quit while the HTTP client's module loads ends at once: the loader's
    // thread is waited for before the application goes, and the work that
    // waited for the module never runs.
    void aShutdownWhileTheNetworkModuleLoads()
    {
        for (int round = 0; round < 20; ++round) {
            int argc = 1;
            char name[] = "tst_frameworkstart";
            char* argv[] = {name, nullptr};
            bool ran = false;
            {
                fw::Framework framework(argc, argv);
                QObject context;
                fw::transport::withNetwork(&context, [&ran](fw::transport::Network*) { ran = true; });
                QCOMPARE(framework.shutdown(), 0);
                QVERIFY(!threadNamed("ombrelux-net"));
            }
            QVERIFY(!ran);
        }
    }
};

int main(int argc, char** argv)
{
    FrameworkStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frameworkstart.moc"
