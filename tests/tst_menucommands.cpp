#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "app/ombrelux2.h"
#include "core/preferencesfile.h"
#include "app/startup.h"
#include "fixture.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "xdotool.h"
#include "framework/services.h"
#include "windows/prefswindow.h"
#include "windows/resetprogramcheck.h"
#include "windows/aboutMac.h"
#include "windows/versionupdate.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

using testing::versionsite::detailsPath;
using testing::versionsite::statusPath;

// The product's site differs from the developer's, so a command that took the
// wrong one shows it. Neither is ever reached: the developer's site is the
// fixture's closed loopback port, or a test's own loopback server.
const QString productSite = QStringLiteral("https://product.invalid/ombrelux");

class Program : public testing::Program {
public:
    Program() { changeSettings().productSite = productSite; }
};

// Chooses a menu item as the user does: its handler runs through the dispatcher.
void choose(const char* item) { startup::app()->chooseMenuItem(QString::fromLatin1(item)); }

// What the calculator window recorded of its update check: a failure code ("" for
// none) and whether an update is offered.
void recordCheck(const QString& failure, bool offered)
{
    maincalc& calc = fw::ref<maincalc>();
    calc.unabletocheck->setVisible(!failure.isEmpty());
    if (!failure.isEmpty())
        calc.unabletocheck->setText(failure);
    calc.importantupdatedis->setVisible(offered);
}

QString alertHeading() { return fw::existing<noticealert>() ? fw::existing<noticealert>()->alerttitle->text() : QString(); }
QString alertText() { return fw::existing<noticealert>() ? fw::existing<noticealert>()->alerttext->text() : QString(); }

const QString noUpdate = QStringLiteral("There are no updates available for Ombrelux at this time. Please try again later.\n"
                                        "If you feel that this is an error, please visit ")
                         + productSite + QStringLiteral(" today!");

QString failed(const QString& code, const QString& guess)
{
    return QStringLiteral("Unable to check for updates. Error code: ") + code
           + QStringLiteral(" please send this code to me immediatly!\n\nOmbrelux guesses: ") + guess;
}

// Preferences windows made so far and not yet deleted by the event loop,
// which keeps a closed one until it next runs.
int prefsWindowsMade()
{
    int made = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<prefswindow*>(fw::Window::fromWidget(w)))
            ++made;
    return made;
}

// --- as a user on a real X display ---------------------------------------------------

void clickAt(const QPoint& global)
{
    QVERIFY(testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")}));
}

QAction* actionTitled(const QWidget& menu, const QString& title)
{
    for (QAction* a : menu.actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

// Opens each menu of the path with a click, then clicks the command.
void chooseWithMouse(fw::Window& window, const QStringList& path)
{
    QVERIFY(QTest::qWaitForWindowExposed(window.topLevel()));
    QWidget* menu = static_cast<QMainWindow*>(window.topLevel())->menuBar();
    for (const QString& title : path) {
        QAction* action = actionTitled(*menu, title);
        QVERIFY2(action, qPrintable(title));
        const QRect place = qobject_cast<QMenuBar*>(menu) ? static_cast<QMenuBar*>(menu)->actionGeometry(action)
                                                          : static_cast<QMenu*>(menu)->actionGeometry(action);
        clickAt(menu->mapToGlobal(place.center()));
        if (!action->menu())
            break;
        QTRY_VERIFY(action->menu()->isVisible());
        menu = action->menu();
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The window manager reports the window active before the program has taken
// the focus: the keys wait until they reach it.
void pressKeys(fw::Window& window, const QString& keys)
{
    QVERIFY(testing::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                              QString::number(window.topLevel()->winId())}));
    QVERIFY(testing::keysGoTo(window.topLevel()));
    QVERIFY(testing::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}));
}

// A window as assistive technology reads it from the application's tree: the
// labels' names and the text fields' values, found by the window's title.
struct Reading {
    bool found = false;
    QStringList labels, fields;
};

void readInto(QAccessibleInterface* node, Reading& reading)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        if (child->role() == QAccessible::StaticText)
            reading.labels << child->text(QAccessible::Name);
        else if (child->role() == QAccessible::EditableText)
            reading.fields << child->text(QAccessible::Value);
        readInto(child, reading);
    }
}

Reading readWindow(const QString& title)
{
    Reading reading;
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; app && i < app->childCount(); ++i) {
        QAccessibleInterface* window = app->child(i);
        if (window && window->text(QAccessible::Name) == title && !window->state().invisible) {
            reading.found = true;
            readInto(window, reading);
        }
    }
    return reading;
}

const QString alertTitle = QStringLiteral("Ombrelux needs your attention");

bool alertReads(const QString& heading, const QString& text)
{
    const Reading alert = readWindow(alertTitle);
    return alert.found && alert.labels.contains(heading) && alert.fields == QStringList{text};
}

// The desktop's own browser service, handing pages to whatever xdg-open is on
// the PATH: here a stand-in that writes each address it is given to a file.
class StandInBrowser {
public:
    StandInBrowser()
    {
        const QString script = folder_.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(log()).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        const fw::Platform doubles = fw::platform();
        fw::useRealPlatform(nullptr);
        fw::BrowserService* desktop = fw::platform().browser;
        fw::platform() = doubles;
        fw::platform().browser = desktop;
    }

    QString log() const { return folder_.filePath(QStringLiteral("opened")); }
    QStringList opened() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder_;
};

bool onX11() { return QGuiApplication::platformName() == u"xcb"; }

} // namespace

// The application's menu commands, and what becomes of an error no handler caught.
class MenuCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void checkForUpdates_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("updater"); // the updater opens
        const QString noConnection = QStringLiteral(
            "Error code 103 generally means no internet connection. Do you have an internet connection? "
            "Is Ombrelux being blocked by a firewall?");
        const QString noIdea = QStringLiteral("No Idea!");
        const QString update = QStringLiteral(
            "There is an update available! Please update using the updater that was just launched, or visit the "
            "'about' screen to update manually. You may also visit our website at: ") + productSite;
        QTest::newRow("failed 103") << "103" << false << "ERROR" << failed("103", noConnection) << false;
        QTest::newRow("failed 1030") << "1030" << false << "ERROR" << failed("1030", noIdea) << false;
        QTest::newRow("failed 101") << "101" << false << "ERROR" << failed("101", noIdea) << false;
        QTest::newRow("failed 0103") << "0103" << false << "ERROR" << failed("0103", noIdea) << false;
        QTest::newRow("failed and offered") << "103" << true << "ERROR" << failed("103", noConnection) << false;
        QTest::newRow("offered") << "" << true << "UPDATE AVAILABLE" << update << true;
        QTest::newRow("neither") << "" << false << "No update available" << noUpdate << false;
    }

    void checkForUpdates()
    {
        QFETCH(QString, failure);
        QFETCH(bool, offered);
        QFETCH(QString, heading);
        QFETCH(QString, text);
        QFETCH(bool, updater);
        Program program;
        recordCheck(failure, offered);
        choose("Checkupdates");
        QVERIFY(fw::existing<noticealert>());
        QVERIFY(fw::existing<noticealert>()->visible());
        QCOMPARE(alertHeading(), heading);
        QCOMPARE(alertText(), text);
        QCOMPARE(fw::existing<versionupdate>() != nullptr, updater);
        if (updater)
            QVERIFY(fw::existing<versionupdate>()->visible());
        QVERIFY(program.browser.addresses.isEmpty());
    }

    void checkForUpdatesWithUpdaterOpen_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden") << true;
    }

    // An updater that is there already is shown as it stands: no new requests.
    void checkForUpdatesWithUpdaterOpen()
    {
        QFETCH(bool, hidden);
        Program program;
        testing::LoopbackServer site;
        site.on(detailsPath, testing::Answer::page(200, "Faster points."));
        // The calculator window's own check answers too; its result is the one recorded below.
        site.on(statusPath, testing::Answer::page(200, "noupdate"));
        changeSettings().developerSite = site.url();
        recordCheck(QString(), true);
        versionupdate& updater = fw::ref<versionupdate>();
        QTRY_COMPARE(updater.updatedetails->text(), QStringLiteral("Faster points."));
        QTRY_VERIFY(!updater.getmacurl->busy() && !updater.getpcurl->busy());
        const qsizetype requests = site.requests().size();
        updater.setVisible(!hidden);

        choose("Checkupdates");
        QCOMPARE(fw::existing<versionupdate>(), &updater);
        QVERIFY(updater.visible());
        QVERIFY(!updater.getupdatedetails->busy() && !updater.getmacurl->busy() && !updater.getpcurl->busy());
        QCOMPARE(updater.updatedetails->text(), QStringLiteral("Faster points."));
        QCOMPARE(site.requests().size(), requests);
        QCOMPARE(alertHeading(), QStringLiteral("UPDATE AVAILABLE"));
    }

    void about_data() { preferences_data(); }

    // Opens the about window, or shows the one there is.
    void about()
    {
        QFETCH(QString, start);
        Program program;
        fw::ref<maincalc>();
        aboutMac* before = nullptr;
        if (start != u"closed") {
            before = &fw::ref<aboutMac>();
            before->setVisible(start == u"shown");
        }
        choose("aboutus");
        QVERIFY(fw::existing<aboutMac>());
        QVERIFY(fw::existing<aboutMac>()->visible());
        if (before)
            QCOMPARE(fw::existing<aboutMac>(), before);
    }

    // A closed calculator window is created again by the command; its own check
    // cannot have answered yet.
    void checkForUpdatesAfterCalculatorClosed()
    {
        Program program;
        recordCheck(QStringLiteral("103"), true);
        maincalc* closed = &fw::ref<maincalc>();
        closed->Close();
        choose("Checkupdates");
        QVERIFY(fw::existing<maincalc>());
        QVERIFY(fw::existing<maincalc>() != closed);
        QVERIFY(fw::existing<maincalc>()->visible());
        QCOMPARE(alertHeading(), QStringLiteral("No update available"));
        QCOMPARE(alertText(), noUpdate);
    }

    // An open alert takes the new texts and keeps counting from where it was.
    void checkForUpdatesWhileAlertOpen()
    {
        Program program;
        fw::ref<maincalc>();
        choose("Checkupdates");
        noticealert* alert = fw::existing<noticealert>();
        QVERIFY(alert);
        program.clock.advance(5000);
        recordCheck(QStringLiteral("103"), false);

        choose("Checkupdates");
        QCOMPARE(fw::existing<noticealert>(), alert);
        QCOMPARE(alertHeading(), QStringLiteral("ERROR"));
        QVERIFY(alertText().startsWith(QStringLiteral("Unable to check for updates. Error code: 103 ")));
        QCOMPARE(alert->PushButton1->caption(), QStringLiteral("Dismiss (15)"));
        program.clock.advance(15000);
        QCOMPARE(alert->PushButton1->caption(), QStringLiteral("Dismiss (0)"));
        program.clock.advance(1000);
        QVERIFY(!fw::existing<noticealert>()); // 21 s after it opened
    }

    void preferences_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("closed") << "closed";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("shown") << "shown";
    }

    // Shows the window and puts the cover back over the Twitter tab, every time.
    void preferences()
    {
        QFETCH(QString, start);
        Program program;
        fw::ref<maincalc>();
        prefswindow* before = nullptr;
        if (start == u"closed") {
            if (prefswindow* open = fw::existing<prefswindow>())
                open->Close();
        } else {
            before = &fw::ref<prefswindow>();
            before->PushButton9->setVisible(false);
            before->TabPanel1->setValue(2);
            before->setVisible(start == u"shown");
        }
        for (int time = 1; time <= 2; ++time) {
            choose("preferences");
            prefswindow* prefs = fw::existing<prefswindow>();
            QVERIFY(prefs);
            QVERIFY(prefs->visible());
            QVERIFY(prefs->PushButton9->visible());
            if (before) {
                QCOMPARE(prefs, before);
                QCOMPARE(prefs->TabPanel1->value(), 2);
            }
            prefs->PushButton9->setVisible(false);
        }
    }

    void themeCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("start");  // the preferences window before: closed, hidden or shown
        QTest::addColumn<QString>("stored"); // the theme the pushed button stored
        QTest::addColumn<uint>("fill");      // the calculator's panels afterwards; 0: as the layout has them
        QTest::addColumn<bool>("prefsLeft"); // a preferences window is left, hidden
        QTest::addColumn<bool>("kept");      // the one from before the command, when there was one
        QTest::addColumn<int>("made");       // preferences windows the command created
        QTest::addColumn<QString>("button"); // the theme button pushed
        struct Row {
            const char* item;
            const char* button;
            const char* stored;
            uint fill;
            bool prefsLeft;   // false: the button's handler closed it and nothing followed
            bool buttonKeeps; // the button's handler leaves the window open
        };
        const Row rows[] = {
            {"defaulttheme", "PushButton1", "default", 0, true, true},
            {"whitetheme", "PushButton2", "classwhite", 0xFFFFFF, false, false},
            {"bluetheme", "PushButton4", "blueneon", 0x08009C, true, true},
            {"greentheme", "PushButton5", "greenglow", 0x0CAF00, true, false},
            {"redtheme", "PushButton6", "fieryred", 0xAA0014, true, false},
            {"purpletheme", "purpleparadise", "purpleparadise", 0xAA0094, true, false},
        };
        for (const Row& r : rows)
            for (const char* start : {"closed", "hidden", "shown"}) {
                const bool wasOpen = qstrcmp(start, "closed") != 0;
                // A button that closes the window is followed by a hide that opens a fresh one.
                const int made = (wasOpen ? 0 : 1) + (r.prefsLeft && !r.buttonKeeps ? 1 : 0);
                QTest::addRow("%s from %s", r.item, start)
                    << r.item << start << r.stored << r.fill << r.prefsLeft << (wasOpen && r.buttonKeeps) << made
                    << r.button;
            }
    }

    // Each command pushes its theme button, and leaves the preferences window
    // hidden, closed or created afresh as that button's handler leaves it.
    void themeCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, start);
        QFETCH(QString, stored);
        QFETCH(uint, fill);
        QFETCH(bool, prefsLeft);
        QFETCH(bool, kept);
        QFETCH(int, made);
        QFETCH(QString, button);
        Program program;
        maincalc& calc = fw::ref<maincalc>();
        const fw::Color layoutFill = calc.ratingcalculate->fillColor();
        prefswindow* before = nullptr;
        QStringList pushes; // on the window there was: each button, and whether the window was up then
        if (start == u"closed") {
            fw::ref<prefswindow>().Close();
        } else {
            before = &fw::ref<prefswindow>();
            before->setVisible(start == u"shown");
            for (const char* name :
                 {"PushButton1", "PushButton2", "PushButton4", "PushButton5", "PushButton6", "purpleparadise"}) {
                auto* b = dynamic_cast<fw::PushButton*>(before->control(QString::fromLatin1(name)));
                QVERIFY(b);
                b->onAction = [b, &pushes, handler = b->onAction] {
                    pushes << b->name() + (b->window().visible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
                    handler();
                };
            }
        }
        testing::settle();
        const int windowsBefore = prefsWindowsMade();

        choose(qPrintable(item));
        if (before) // the default look shows the window first; the others push it as it is
            QCOMPARE(pushes, QStringList{button + (item == u"defaulttheme" || start == u"shown"
                                                       ? QStringLiteral(" shown")
                                                       : QStringLiteral(" hidden"))});
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("savedtheme")), stored);
        QCOMPARE(prefsWindowsMade() - windowsBefore, made);
        prefswindow* after = fw::existing<prefswindow>();
        QCOMPARE(after != nullptr, prefsLeft);
        if (after)
            QVERIFY(!after->visible());
        if (before)
            QCOMPARE(after == before, kept);
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QVERIFY(calc.visible());
        QCOMPARE(calc.ratingcalculate->fillColor(), fill ? fw::Color(fill) : layoutFill);
        // Only the default look asks first.
        QCOMPARE(fw::existing<resetprogramcheck>() != nullptr, stored == u"default");
    }

    void loadCalculationScreen_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("open window") << false;
        QTest::newRow("after close") << true;
    }

    // Both panels are put in place at once; nothing slides afterwards.
    void loadCalculationScreen()
    {
        QFETCH(bool, closedFirst);
        Program program;
        maincalc* first = &fw::ref<maincalc>();
        if (closedFirst)
            first->Close();
        choose("loadcalculation");
        maincalc* calc = fw::existing<maincalc>();
        QVERIFY(calc);
        QCOMPARE(calc != first, closedFirst);
        QCOMPARE(calc->welcomebox->top(), 366);
        QCOMPARE(calc->ratingcalculate->top(), 71);
        QCOMPARE(calc->StaticText1->text(), QStringLiteral("EVENT: New Calculation Screen Loaded..."));
        program.clock.advance(1000);
        QCOMPARE(calc->welcomebox->top(), 366);
        QCOMPARE(calc->ratingcalculate->top(), 71);
    }

    void webSite_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("path");
        QTest::newRow("visitsite") << "visitsite" << "/desktop/";
        QTest::newRow("devblog") << "devblog" << "/desktop/devblog";
    }

    // The developer's site with the page's path, in the default browser; nothing else.
    void webSite()
    {
        QFETCH(QString, item);
        QFETCH(QString, path);
        Program program;
        fw::ref<maincalc>();
        const auto windowsBefore = fw::registry::windows().size();
        choose(qPrintable(item));
        QCOMPARE(program.browser.addresses, QStringList{testing::unusedAddress + path});
        QCOMPARE(fw::registry::windows().size(), windowsBefore);
        QVERIFY(!fw::existing<noticealert>());
    }

    void errorReachesAlert_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime") << 0 << "RuntimeException: Layout \"x\" is broken";
        QTest::newRow("nil object") << 1 << "NilObjectException: Nil object";
        QTest::newRow("standard") << 2 << "RuntimeException: vector::at";
        QTest::newRow("anything else") << 3 << "RuntimeException: Unknown error";
    }

    // An error escaping a handler ends only that handler: the alert shows it and
    // the program goes on with every window as it was.
    void errorReachesAlert()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Program program;
        maincalc& calc = fw::ref<maincalc>();
        calc.ratinginput->setText(QStringLiteral("1850"));
        startup::app()->bindMenuHandler(QStringLiteral("loadcalculation"), [kind]() -> bool {
            switch (kind) {
            case 0: throw fw::RuntimeException(QStringLiteral("Layout \"x\" is broken"));
            case 1: throw fw::NilObjectException();
            case 2: throw std::out_of_range("vector::at");
            default: throw 42;
            }
        });
        choose("loadcalculation");
        QVERIFY(fw::existing<noticealert>());
        QVERIFY(fw::existing<noticealert>()->visible());
        QCOMPARE(alertHeading(), QStringLiteral("Ombrelux has experienced an error"));
        QCOMPARE(alertText(), text);
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QCOMPARE(calc.ratinginput->text(), QStringLiteral("1850"));
        QVERIFY(program.messageBox.texts.isEmpty());

        choose("Checkupdates"); // the next command runs as usual
        QCOMPARE(alertHeading(), QStringLiteral("No update available"));
    }

    // A user at a real display: commands chosen from the menu bar with the mouse
    // and with their keys, the alert read through the accessibility tree, the
    // pages handed to the desktop's browser, the update check answered by a
    // loopback version service.
    void asUser()
    {
        if (!onX11())
            QSKIP("needs an X display with a window manager (run by the X11 suite)");
        Program program;
        StandInBrowser browser;
        testing::LoopbackServer site; // no update for the first calculator window, one for the next
        site.on(statusPath,
                QList<testing::Answer>{testing::Answer::page(200, "noupdate"), testing::Answer::page(200, "yesupdate")});
        site.on(detailsPath, testing::Answer::page(200, "2.6.0"));
        changeSettings().developerSite = site.url();
        maincalc* calc = &fw::ref<maincalc>();
        QVERIFY(QTest::qWaitForWindowExposed(calc->topLevel()));
        QTRY_COMPARE(calc->updatestatus->text(), QStringLiteral("noupdate"));

        chooseWithMouse(*calc, {QStringLiteral("Help"), QStringLiteral("Check for Updates")});
        QTRY_VERIFY(alertReads(QStringLiteral("No update available"), noUpdate));

        pressKeys(*calc, QStringLiteral("ctrl+l"));
        QTRY_COMPARE(calc->ratingcalculate->top(), 71);
        QVERIFY(readWindow(calc->title()).labels.contains(QStringLiteral("EVENT: New Calculation Screen Loaded...")));

        chooseWithMouse(*calc, {QStringLiteral("Help"), QStringLiteral("Visit Ombreluxs website")});
        chooseWithMouse(*calc, {QStringLiteral("Help"), QStringLiteral("Visit Developer Blog")});
        QTRY_COMPARE(browser.opened(), (QStringList{site.url(QStringLiteral("/desktop/")),
                                                    site.url(QStringLiteral("/desktop/devblog"))}));

        chooseWithMouse(*calc, {QStringLiteral("Tools"), QStringLiteral("Preferences")});
        QTRY_VERIFY(readWindow(QStringLiteral("Ombrelux - Preferences")).found);

        // Closed with its key, the calculator window comes back for the next
        // command chosen in the alert; its own check then finds an update.
        pressKeys(*calc, QStringLiteral("ctrl+w"));
        QTRY_VERIFY(!fw::existing<maincalc>());
        pressKeys(*fw::existing<noticealert>(), QStringLiteral("ctrl+u"));
        QTRY_VERIFY(fw::existing<maincalc>());
        calc = fw::existing<maincalc>();
        QVERIFY(alertReads(QStringLiteral("No update available"), noUpdate));
        QTRY_VERIFY(calc->importantupdatedis->visible());

        pressKeys(*calc, QStringLiteral("ctrl+u"));
        QTRY_VERIFY(alertReads(QStringLiteral("UPDATE AVAILABLE"),
                               QStringLiteral("There is an update available! Please update using the updater that "
                                              "was just launched, or visit the 'about' screen to update manually. "
                                              "You may also visit our website at: ")
                                   + productSite));
        QTRY_VERIFY(readWindow(QStringLiteral("Updater - 2.6.0")).fields.contains(QStringLiteral("2.6.0")));

        calc->unabletocheck->setVisible(true); // as after a failed check
        calc->unabletocheck->setText(QStringLiteral("103"));
        pressKeys(*calc, QStringLiteral("ctrl+u"));
        QTRY_VERIFY(alertReads(QStringLiteral("ERROR"),
                               failed(QStringLiteral("103"),
                                      QStringLiteral("Error code 103 generally means no internet connection. Do you "
                                                     "have an internet connection? Is Ombrelux being blocked by a "
                                                     "firewall?"))));

        chooseWithMouse(*calc, {QStringLiteral("Tools"), QStringLiteral("Theme"), QStringLiteral("Green Theme")});
        QTRY_COMPARE(calc->ratingcalculate->fillColor(), fw::Color(0x0CAF00));
        pressKeys(*calc, QStringLiteral("ctrl+b"));
        QTRY_COMPARE(calc->ratingcalculate->fillColor(), fw::Color(0x08009C));
        QCOMPARE(PreferencesFile::GetPreff(QStringLiteral("savedtheme")), QStringLiteral("blueneon"));

        chooseWithMouse(*calc, {QStringLiteral("Help"), QStringLiteral("About Ombrelux")});
        QTRY_VERIFY(readWindow(QStringLiteral("About Ombrelux")).found);

        // The default look asks first.
        pressKeys(*calc, QStringLiteral("ctrl+d"));
        QTRY_VERIFY(readWindow(QStringLiteral("Changing this setting will restart Ombrelux"))
                        .labels.contains(QStringLiteral("Are you sure you wish to proceed?")));
    }
};

QTEST_MAIN(MenuCommandsTest)
#include "tst_menucommands.moc"
