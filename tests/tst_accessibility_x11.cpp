#include "app/ombrelux2.h"
#include "app/startup.h"
#include "core/settings.h"
#include "fixture.h"
#include "windows/twittermain.h"
#include "windows/maincalc.h"
#include "windows/prefswindow.h"
#include "windows/versionupdate.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTest>

// What assistive technology hears of the windows, read over AT-SPI by
// atspi_tree.py as a screen reader reads it (run by accessibility.sh, which
// gives the program a bus of its own, under desktop.sh's Xvfb and openbox).

namespace {

struct Node {
    QString window, role, name;
    bool showing = false;
    QRect extents;
};

QRect rectOf(const QJsonValue& v)
{
    const QVariantList box = v.toVariant().toList();
    return box.size() == 4 ? QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()) : QRect();
}

// The program's accessibility tree as the reader finds it now; the program
// goes on handling events (the reader's questions among them) meanwhile.
QList<Node> readTree()
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ATSPI_TREE), QString::number(QCoreApplication::applicationPid())});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 90000)) {
        reader.kill();
        reader.waitForFinished();
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        qWarning("atspi_tree.py: %s", reader.readAllStandardError().constData());
    QList<Node> nodes;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty())
            nodes.append({o.value(u"window").toString(), o.value(u"role").toString(), o.value(u"name").toString(),
                          o.value(u"showing").toBool(), rectOf(o.value(u"extents"))});
    }
    return nodes;
}

const Node* find(const QList<Node>& nodes, const QString& window, const QString& name, const QString& role = {})
{
    for (const Node& n : nodes)
        if (n.window == window && n.name == name && n.role != u"frame" && (role.isEmpty() || n.role == role))
            return &n;
    return nullptr;
}

bool isTextField(const Node& n) { return n.role == u"text" || n.role == u"password text"; }

// What holds for every window: whatever is reported showing lies in its
// window's area, and every field and button showing has a name.
void checkEveryWindow(const QList<Node>& nodes)
{
    QHash<QString, QRect> windows;
    for (const Node& n : nodes)
        if (n.role == u"frame" && n.showing)
            windows.insert(n.window, n.extents);
    QVERIFY(!windows.isEmpty());
    for (const Node& n : nodes) {
        if (!n.showing || n.role == u"frame" || !windows.contains(n.window))
            continue;
        const QString what = QStringLiteral("%1 \"%2\" in \"%3\"").arg(n.role, n.name, n.window);
        QVERIFY2(n.extents.intersects(windows.value(n.window)), qPrintable(what + " is reported showing, out of view"));
        if (isTextField(n) || n.role == u"push button")
            QVERIFY2(!n.name.isEmpty(), qPrintable(what + " has no name"));
    }
}

// Each name, with the role where it is given, in the window, and whether it is reported showing.
struct Expected {
    QString name, role;
    bool showing;
};

void checkNodes(const QList<Node>& nodes, const QString& window, const QList<Expected>& expected)
{
    for (const Expected& e : expected) {
        const Node* n = find(nodes, window, e.name, e.role);
        QVERIFY2(n, qPrintable(QStringLiteral("no %1 \"%2\" in \"%3\"").arg(e.role, e.name, window)));
        QVERIFY2(n->showing == e.showing,
                 qPrintable(QStringLiteral("\"%1\" is%2 reported showing").arg(e.name, n->showing ? "" : " not")));
    }
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb" || qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QSKIP("needs X11 and an accessibility bus: run through tests/desktop.sh tests/accessibility.sh");
    }

    // The calculator window as it opens (the calculation panel parked above
    // it), the preferences window on its Twitter page, the updater; then the
    // posting window.
    void readerHearsWhatTheScreenShows()
    {
        testing::Program program;
        changeSettings().developerSite = testing::unusedAddress;
        fw::setClock(nullptr);
        maincalc& calc = fw::ref<maincalc>();
        QVERIFY(QTest::qWaitForWindowExposed(calc.topLevel()));
        QTRY_COMPARE_WITH_TIMEOUT(calc.preftheme->mode(), 0, 10000); // its opening has hidden the preferences window
        startup::app()->chooseMenuItem(QStringLiteral("preferences"));
        prefswindow& prefs = *fw::existing<prefswindow>();
        prefs.TabPanel1->setValue(2);
        QVERIFY(QTest::qWaitForWindowExposed(prefs.topLevel()));
        versionupdate& updater = fw::ref<versionupdate>();
        QVERIFY(QTest::qWaitForWindowExposed(updater.topLevel()));
        QTest::qWait(200); // the last window settles
        prefs.Show(); // the updater hid it

        QList<Node> nodes = readTree();
        checkEveryWindow(nodes);
        checkNodes(nodes, calc.title(),
                   {{"Latest News / What's new?", "text", true},
                    {"Rating", "text", false}, // on the parked calculation panel
                    {"Share this!", "", false},
                    {"Calculated Points:", "label", false},
                    {"Rating to Points - Choose Team Size", "label", false},
                    {"Enter Your Rating", "label", false},
                    {"Untitled", "label", false}}); // the update status it holds
        checkNodes(nodes, prefs.title(),
                   {{"Username:", "text", true},
                    {"Password:", "password text", true},
                    {"Share your rating", "", true},
                    {"Theme Description:", "text", false},
                    {"2.5.01", "label", false}}); // the running version it holds
        checkNodes(nodes, updater.title(), {{"Close", "push button", true}, {"Update details", "text", true}});

        prefs.twitterUsername->setText(QStringLiteral("bob"));
        TwitterMain& posting = fw::ref<TwitterMain>();
        QVERIFY(QTest::qWaitForWindowExposed(posting.topLevel()));
        nodes = readTree();
        checkEveryWindow(nodes);
        checkNodes(nodes, posting.title(),
                   {{"Message", "text", true},
                    {"Share a result", "", true},
                    {"Post to Twitter", "", true},
                    {"Usages", "text", false}});
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility_x11.moc"
