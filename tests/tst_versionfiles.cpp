#include "core/settings.h"
#include "core/versionfiles.h"

#include <QTest>

// The addresses of the update files, with no window: the per-version files
// carry the version in their path, the shared ones do not.
class VersionFilesTest : public QObject {
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("version"); // null: a file shared by all versions
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("address");
        // Rows use C strings so that a null version pointer can mark a shared file.
        const struct {
            const char* name;
            const char* site;
            const char* version;
            const char* file;
            const char* address;
        } table[] = {
            {"update status", "http://ombrelux.invalid", "2.5.01", "updatestatus.txt",
             "http://ombrelux.invalid/files/version/2.5.01/updatestatus.txt"},
            {"news", "http://ombrelux.invalid", "2.5.01", "news.txt",
             "http://ombrelux.invalid/files/version/2.5.01/news.txt"},
            {"update text", "http://ombrelux.invalid", "2.5.01", "updatetext.txt",
             "http://ombrelux.invalid/files/version/2.5.01/updatetext.txt"},
            {"update details", "http://ombrelux.invalid", "2.5.01", "updatedetails.txt",
             "http://ombrelux.invalid/files/version/2.5.01/updatedetails.txt"},
            {"another version", "http://ombrelux.invalid", "9.9.99", "news.txt",
             "http://ombrelux.invalid/files/version/9.9.99/news.txt"},
            {"loopback with a port", "http://127.0.0.1:8765", "2.5.01", "updatestatus.txt",
             "http://127.0.0.1:8765/files/version/2.5.01/updatestatus.txt"},
            {"download address", "http://ombrelux.invalid", nullptr, "macurl.txt",
             "http://ombrelux.invalid/files/version/macurl.txt"},
            {"other download address", "http://127.0.0.1:8765", nullptr, "pcurl.txt",
             "http://127.0.0.1:8765/files/version/pcurl.txt"},
        };
        // A nullptr version becomes a null QString, which addresses() tests with isNull; an empty
        // string would take the per-version path.
        for (const auto& row : table)
            QTest::newRow(row.name) << QString::fromLatin1(row.site)
                                    << (row.version ? QString::fromLatin1(row.version) : QString())
                                    << QString::fromLatin1(row.file) << QString::fromLatin1(row.address);
    }
    void addresses()
    {
        QFETCH(QString, site);
        QFETCH(QString, version);
        QFETCH(QString, file);
        QFETCH(QString, address);
        // The site is the first Settings field; the other two addresses appear in no expected
        // result.
        const Settings settings{site, QStringLiteral("http://www.ombrelux.invalid"),
                                QStringLiteral("https://posting.invalid")};
        // The null version chooses between the shared and per-version builders, so one table
        // checks both.
        QCOMPARE(version.isNull() ? sharedVersionFileAddress(settings, file)
                                  : versionFileAddress(settings, version, file),
                 address);
    }
};

// No QApplication is created, so the address functions are exercised without one.
QTEST_APPLESS_MAIN(VersionFilesTest)
#include "tst_versionfiles.moc"
