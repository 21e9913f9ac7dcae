/*
 * Checks the program's menu bar against the table `tree`, which lists each item depth first with
 * its kind, parent, raw text, shortcut, position and whether the program binds a handler to it.
 * The first tests walk the fw::MenuItem tree from startup::menuBar(). The others look at the
 * QMenuBar that the calculator window shows: how it reads, what triggering its actions does, how
 * Quit and Close Window end windows and the event loop, how the Edit commands and pasting act on a
 * focused field, whether shortcuts fire from a second window, and what AutoEnable does. Every test
 * first builds a testing::Program, then looks items up by name, either in the fw tree (menuItem)
 * or among Qt actions by objectName (menuAction).
 */
#include "windows/maincalc.h"
#include "app/menubar1.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "fixture.h"
#include "framework/menu.h"
#include "windows/prefswindow.h"
#include "windows/twittermain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// A plain second window of the program, with one text field.
class menutest final : public fw::Window {
public:
    menutest() : fw::Window(QStringLiteral("menutest")) {}
    // Null until bindControls attaches it to the control named "field"; the tests read it only
    // after fw::ref<menutest>() has returned the window.
    fw::EditField* field{};

protected:
    void bindControls() override { bind(field, QStringLiteral("field")); }
};

// The whole tree, depth first. Parent "" is the menu bar itself.
struct Entry {
    // Matches both the item's Name() and the objectName of the QAction that menuAction searches
    // for.
    const char* name;
    const char* kind;
    // Name of the holding item; "" means the bar, which item() then uses directly instead of
    // calling findItem.
    const char* parent;
    // Raw text with '&' mnemonics kept; "-" marks a separator.
    const char* text;
    // Written with Cmd; the calculator's Qt menu shows the same key as Ctrl, e.g. "Cmd+W" reads
    // "Close Window [Ctrl+W]".
    const char* shortcut;
    // Position among the parent's children, checked through holder->Item(index).
    int index;
    bool handler; // the program binds a handler to it
};

// Order must equal the pre-order walk of collectNames: changetheme is followed by all eight of its
// children before UntitledSeparator2, the next child of toolsmenu.
constexpr Entry tree[] = {
    {"FileMenu", "MenuItem", "", "&File", "", 0, false},
    {"CloseWindow", "MenuItem", "FileMenu", "Close Window", "Cmd+W", 0, false},
    {"FileQuit", "QuitMenuItem", "FileMenu", "&Quit", "Cmd+Q", 1, false},
    {"EditMenu", "MenuItem", "", "&Edit", "", 1, false},
    {"EditUndo", "MenuItem", "EditMenu", "&Undo", "Cmd+Z", 0, false},
    {"UntitledMenu1", "MenuItem", "EditMenu", "-", "", 1, false},
    {"EditCut", "MenuItem", "EditMenu", "Cu&t", "Cmd+X", 2, false},
    {"EditCopy", "MenuItem", "EditMenu", "&Copy", "Cmd+C", 3, false},
    {"EditPaste", "MenuItem", "EditMenu", "&Paste", "Cmd+V", 4, false},
    {"EditClear", "MenuItem", "EditMenu", "&Delete", "", 5, false},
    {"UntitledMenu0", "MenuItem", "EditMenu", "-", "", 6, false},
    {"EditSelectAll", "MenuItem", "EditMenu", "Select &All", "Cmd+A", 7, false},
    {"toolsmenu", "MenuItem", "", "Tools", "", 2, false},
    {"changetheme", "MenuItem", "toolsmenu", "Theme", "", 0, false},
    {"defaulttheme", "MenuItem", "changetheme", "Default ( Black )", "Cmd+D", 0, true},
    {"whitetheme", "MenuItem", "changetheme", "White Theme - Gundry", "Cmd+T", 1, true},
    {"bluetheme", "MenuItem", "changetheme", "Blue / Neon Theme", "Cmd+B", 2, true},
    {"greentheme", "MenuItem", "changetheme", "Green Theme", "Cmd+G", 3, true},
    {"redtheme", "MenuItem", "changetheme", "Red Theme", "Cmd+K", 4, true},
    {"purpletheme", "MenuItem", "changetheme", "Pink Paradise", "", 5, true},
    {"UntitledSeparator3", "MenuItem", "changetheme", "-", "", 6, false},
    {"makeowntheme", "MenuItem", "changetheme", "Make your own theme", "", 7, false},
    {"UntitledSeparator2", "MenuItem", "toolsmenu", "-", "", 1, false},
    {"loadcalculation", "MenuItem", "toolsmenu", "Load Calculation Screen", "Cmd+L", 2, true},
    {"UntitledSeparator4", "MenuItem", "toolsmenu", "-", "", 3, false},
    {"preferences", "PrefsMenuItem", "toolsmenu", "Preferences", "", 4, true},
    {"menuhelp", "MenuItem", "", "Help", "", 3, false},
    {"Checkupdates", "MenuItem", "menuhelp", "Check for Updates", "Cmd+U", 0, true},
    {"UntitledSeparator0", "MenuItem", "menuhelp", "-", "", 1, false},
    {"devblog", "MenuItem", "menuhelp", "Visit Developer Blog", "", 2, true},
    {"visitsite", "MenuItem", "menuhelp", "Visit Ombreluxs website", "", 3, true},
    {"UntitledSeparator5", "MenuItem", "menuhelp", "-", "", 4, false},
    {"aboutus", "AppleMenuItem", "menuhelp", "About Ombrelux", "", 5, true},
};

// The subclasses are tested in turn and the first cast that succeeds names the kind; an item that
// matches none of them, including a plain fw::MenuItem, reports "MenuItem".
QString kindOf(fw::MenuItem* item)
{
    if (dynamic_cast<fw::QuitMenuItem*>(item))
        return QStringLiteral("QuitMenuItem");
    if (dynamic_cast<fw::PrefsMenuItem*>(item))
        return QStringLiteral("PrefsMenuItem");
    if (dynamic_cast<fw::AppleMenuItem*>(item))
        return QStringLiteral("AppleMenuItem");
    if (dynamic_cast<fw::MenuBar*>(item))
        return QStringLiteral("MenuBar");
    return QStringLiteral("MenuItem");
}

// Pre-order: each child's name is appended before its own children are visited; the parent's own
// name is never added, so the bar does not appear in the list.
void collectNames(const fw::MenuItem& parent, QStringList& names)
{
    for (int i = 0; i < parent.Count(); ++i) {
        names.append(parent.Item(i)->Name());
        collectNames(*parent.Item(i), names);
    }
}

fw::MenuItem* menuItem(const char* name) { return fw::findItem(*startup::menuBar(), QString::fromLatin1(name)); }

// static_cast assumes the window's top level is a QMainWindow; nothing checks this.
QMenuBar* barOf(fw::Window& window) { return static_cast<QMainWindow*>(window.topLevel())->menuBar(); }

// A menu as the user reads it: "-" for a separator, "Text >" for a submenu,
// "Text [keys]" for a command with a shortcut.
QStringList describe(const QWidget& menu)
{
    QStringList lines;
    // A separator is tested first and a submenu before a shortcut, so a submenu action always
    // reads "Text >" even if it has keys; a shortcut prints through QKeySequence::toString.
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator())
            lines.append(QStringLiteral("-"));
        else if (a->menu())
            lines.append(a->text() + QStringLiteral(" >"));
        else if (a->shortcut().isEmpty())
            lines.append(a->text());
        else
            lines.append(QStringLiteral("%1 [%2]").arg(a->text(), a->shortcut().toString()));
    }
    return lines;
}

// The command's action as the calculator's menu bar holds it, at any depth.
QAction* menuAction(const QWidget& menu, const QString& name)
{
    // Depth first: an action is matched before its submenu is searched, and the first match in
    // menu order wins; nullptr when no action carries the name.
    for (QAction* a : menu.actions()) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            if (QAction* found = menuAction(*a->menu(), name))
                return found;
    }
    return nullptr;
}

// Assumes the field's widget is a QLineEdit; pasteTakesOnlyText uses qobject_cast to tell the
// multi-line QPlainTextEdit apart.
QLineEdit* lineOf(fw::EditField& field) { return static_cast<QLineEdit*>(field.widget()); }

// Binds a test handler that counts how often it runs.
void countRuns(const QString& name, int& runs)
{
    // The lambda keeps a reference to runs, so the counter must outlive every call; each test
    // keeps it as a local that lives past its trigger.
    startup::app()->bindMenuHandler(name, [&runs] {
        ++runs;
        return false;
    });
}

} // namespace

// The menu bar's tree, how the calculator window shows it, and what its items do.
class MenuBarTest : public QObject {
    Q_OBJECT

private slots:
    // Compares whole lists, so a missing, extra or reordered item fails here even when each lookup
    // in item() would pass.
    void treeHoldsEachItemOnceInOrder()
    {
        testing::Program program;
        QStringList expected;
        for (const Entry& e : tree)
            expected.append(QString::fromLatin1(e.name));
        QStringList names;
        collectNames(*startup::menuBar(), names);
        QCOMPARE(names, expected);
    }

    void item_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("handler");
        // One row per entry, named after the item; text goes through fromUtf8 and the other
        // strings through fromLatin1.
        for (const Entry& e : tree)
            QTest::newRow(e.name) << QString::fromLatin1(e.name) << QString::fromLatin1(e.kind)
                                  << QString::fromLatin1(e.parent) << QString::fromUtf8(e.text)
                                  << QString::fromLatin1(e.shortcut) << e.index << e.handler;
    }

    void item()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(int, index);
        QFETCH(bool, handler);
        testing::Program program;
        fw::MenuItem* bar = startup::menuBar();
        fw::MenuItem* item = fw::findItem(*bar, name);
        QVERIFY(item);
        QCOMPARE(kindOf(item), kind);
        // Resolving the parent separately and comparing holder->Item(index) by pointer checks both
        // placement and position, e.g. FileQuit must be item 1 of FileMenu.
        fw::MenuItem* holder = parent.isEmpty() ? bar : fw::findItem(*bar, parent);
        QVERIFY(holder);
        QCOMPARE(holder->Item(index), item);
        QCOMPARE(item->Text(), text);
        QCOMPARE(item->KeyboardShortcut(), shortcut);
        // AutoEnable is expected on for every item in a fresh program.
        QVERIFY(item->AutoEnable());
        // The bound flag must match exactly, so an item with a handler that the table does not
        // expect also fails.
        QCOMPARE(startup::app()->hasMenuHandler(name), handler);
    }

    void calculatorShowsMenu_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("lines");
        // Each row gives the chain of submenu titles from the bar and the lines describe() must
        // produce; an empty path checks the bar itself.
        QTest::newRow("bar") << QStringList{}
                             << QStringList{"&File >", "&Edit >", "Tools >", "Help >"};
        QTest::newRow("File") << QStringList{"&File"}
                              << QStringList{"Close Window [Ctrl+W]", "&Quit [Ctrl+Q]"};
        QTest::newRow("Edit") << QStringList{"&Edit"}
                              << QStringList{"&Undo [Ctrl+Z]", "-", "Cu&t [Ctrl+X]", "&Copy [Ctrl+C]",
                                             "&Paste [Ctrl+V]", "&Delete", "-", "Select &All [Ctrl+A]"};
        QTest::newRow("Tools") << QStringList{"Tools"}
                               << QStringList{"Theme >", "-", "Load Calculation Screen [Ctrl+L]", "-",
                                              "Preferences"};
        QTest::newRow("Theme") << QStringList{"Tools", "Theme"}
                               << QStringList{"Default ( Black ) [Ctrl+D]", "White Theme - Gundry [Ctrl+T]",
                                              "Blue / Neon Theme [Ctrl+B]", "Green Theme [Ctrl+G]",
                                              "Red Theme [Ctrl+K]", "Pink Paradise", "-",
                                              "Make your own theme"};
        QTest::newRow("Help") << QStringList{"Help"}
                              << QStringList{"Check for Updates [Ctrl+U]", "-", "Visit Developer Blog",
                                             "Visit Ombreluxs website", "-", "About Ombrelux"};
    }

    void calculatorShowsMenu()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, lines);
        testing::Program program;
        QMenuBar* bar = barOf(fw::ref<maincalc>());
        QVERIFY(bar);
        // The test requires a menu bar that is not native.
        QVERIFY(!bar->isNativeMenuBar());
        const QWidget* menu = bar;
        // Each title must name an action that has a submenu, e.g. {"Tools", "Theme"} goes bar →
        // Tools → Theme; QVERIFY2 reports the title that was not found.
        for (const QString& title : path) {
            const QList<QAction*> actions = menu->actions();
            auto at = std::find_if(actions.begin(), actions.end(),
                                   [&](QAction* a) { return a->text() == title && a->menu(); });
            QVERIFY2(at != actions.end(), qPrintable(title));
            menu = (*at)->menu();
        }
        QCOMPARE(describe(*menu), lines);
    }

    void boundItemRunsItsHandler_data()
    {
        QTest::addColumn<QString>("name");
        // Only items whose handler flag is true get a row.
        for (const Entry& e : tree)
            if (e.handler)
                QTest::newRow(e.name) << QString::fromLatin1(e.name);
    }

    void boundItemRunsItsHandler()
    {
        QFETCH(QString, name);
        testing::Program program;
        QAction* action = menuAction(*barOf(fw::ref<maincalc>()), name);
        QVERIFY(action);
        int runs = 0;
        // The counting handler is bound after the Program is built and just before the trigger,
        // and exactly one run is expected.
        countRuns(name, runs);
        action->trigger();
        QCOMPARE(runs, 1);
    }

    void quitEndsEventLoopWithStatusZero_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu") << false;
        QTest::newRow("Ctrl+Q") << true;
    }

    void quitEndsEventLoopWithStatusZero()
    {
        QFETCH(bool, byKey);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QVERIFY(testing::activate(w));
        // The quit is queued with a zero delay so it runs only once exec() below has started the
        // event loop.
        QTimer::singleShot(0, [&] {
            if (byKey)
                QTest::keyClick(w.topLevel(), Qt::Key_Q, Qt::ControlModifier);
            else
                menuAction(*barOf(w), QStringLiteral("FileQuit"))->trigger();
        });
        // If the quit never ends the loop, the safety timer ends it after 10 s with 99, so the
        // comparison fails instead of hanging.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // Still active means the loop ended through the quit, before the safety timer fired.
        QVERIFY(safety.isActive());
    }

    void closeWindowClosesFrontWindow()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        menutest& second = fw::ref<menutest>();
        // The action is taken from the calculator's bar but acts on whichever window is in front.
        QAction* close = menuAction(*barOf(calc), QStringLiteral("CloseWindow"));

        QVERIFY(testing::activate(second));
        close->trigger();
        // Closing the second window leaves the calculator open and removes the second window from
        // fw::existing.
        QVERIFY(second.closed());
        QVERIFY(!fw::existing<menutest>());
        QVERIFY(!calc.closed());
        testing::settle();

        // Closing the last window the user can see ends the program, as its close box does.
        QVERIFY(testing::activate(calc));
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(10000);
        // Queued for the same reason as in the quit test: the trigger must run inside the loop
        // that exec() starts.
        QTimer::singleShot(0, close, &QAction::trigger);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(calc.closed());
        QVERIFY(!fw::existing<maincalc>());
        testing::settle();

        // Only the hidden preferences window stays registered; triggering the command with no
        // window in front must still leave exactly that window and keep it hidden.
        close->trigger(); // no window left in front: nothing to close
        QCOMPARE(fw::registry::windows(), std::vector<fw::Window*>{fw::existing<prefswindow>()});
        QVERIFY(!fw::existing<prefswindow>()->visible());
    }

    void editItemActsOnFocusedField_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("changes");
        // Every row starts from the text "1500" and the clipboard "7".
        QTest::newRow("undo typing") << "EditUndo" << 4 << 0 << "9" << "1500" << "" << "7" << 1;
        // Selection 0..2 is "15": cut leaves "00" and puts "15" on the clipboard.
        QTest::newRow("cut") << "EditCut" << 0 << 2 << "" << "00" << "" << "15" << 1;
        QTest::newRow("copy") << "EditCopy" << 1 << 2 << "" << "1500" << "50" << "50" << 0;
        // Cursor at 2: "15" + "7" + "00" gives "15700".
        QTest::newRow("paste at cursor") << "EditPaste" << 2 << 0 << "" << "15700" << "" << "7" << 1;
        QTest::newRow("paste over selection") << "EditPaste" << 0 << 4 << "" << "7" << "" << "7" << 1;
        // Selection 1..2 is "50", so delete leaves "10" with the clipboard untouched.
        QTest::newRow("delete selection") << "EditClear" << 1 << 2 << "" << "10" << "" << "7" << 1;
        // Copy and Select All change no text, so they expect zero changes.
        QTest::newRow("select all") << "EditSelectAll" << 2 << 0 << "" << "1500" << "1500" << "7" << 0;
    }

    void editItemActsOnFocusedField()
    {
        QFETCH(QString, command);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboard);
        QFETCH(int, changes);
        testing::Program program;
        QAction* action = menuAction(*barOf(fw::ref<maincalc>()), command);
        menutest& w = fw::ref<menutest>();
        QVERIFY(testing::activate(w));
        QLineEdit* line = lineOf(*w.field);
        line->setFocus();
        QCOMPARE(QApplication::focusWidget(), line);
        w.field->setText(QStringLiteral("1500"));
        QApplication::clipboard()->setText(QStringLiteral("7"));
        // The selection is set before typing, so typed text replaces it; in the undo row the
        // length is 0 and "9" goes in at position 4.
        line->setSelection(selStart, selLength);
        QTest::keyClicks(line, typed);
        int raised = 0;
        // Bound only after the setup edits, so setText and the typed keys are not counted.
        w.field->onTextChange = [&raised] { ++raised; };

        action->trigger();
        QCOMPARE(w.field->text(), text);
        QCOMPARE(line->selectedText(), selected);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QCOMPARE(raised, changes);
    }

    // Whatever the clipboard holds, nothing included, every way of pasting into
    // either kind of field takes only its text: the menu command, the keys and
    // the middle button (the selection, where the platform has one).
    void pasteTakesOnlyText_data()
    {
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<QString>("pasted");
        const char* ways[] = {"menu", "Ctrl+V", "Shift+Insert", "middle button"};
        const std::pair<const char*, const char*> contents[] = {
            {"nothing", ""}, {"no format", ""}, {"a picture", ""}, {"text", "7"}};
        // 2 field kinds × 4 ways × 4 contents make 32 rows; only "text" has something to paste,
        // "7".
        for (bool multiline : {false, true})
            for (const char* way : ways)
                for (const auto& [holds, pasted] : contents)
                    QTest::addRow("%s, %s, %s", multiline ? "message field" : "line", way, holds)
                        << multiline << QString::fromLatin1(way) << QString::fromLatin1(holds)
                        << QString::fromLatin1(pasted);
    }

    void pasteTakesOnlyText()
    {
        QFETCH(bool, multiline);
        QFETCH(QString, way);
        QFETCH(QString, holds);
        QFETCH(QString, pasted);
        QClipboard* clipboard = QApplication::clipboard();
        // The middle button pastes from the selection clipboard, so the skip for a platform
        // without one happens before any program is built.
        const QClipboard::Mode mode = way == u"middle button" ? QClipboard::Selection : QClipboard::Clipboard;
        if (mode == QClipboard::Selection && !clipboard->supportsSelection())
            QSKIP("the platform has no selection");
        testing::Program program;
        QAction* action = menuAction(*barOf(fw::ref<maincalc>()), QStringLiteral("EditPaste"));
        fw::Window* window = nullptr;
        fw::EditField* field = nullptr;
        if (multiline) {
            auto& posting = fw::ref<TwitterMain>(); // where users type their message
            posting.Show();
            window = &posting;
            field = posting.twitterMessage;
        } else {
            window = &fw::ref<menutest>();
            field = fw::ref<menutest>().field;
            // The message field keeps whatever text it holds; only the line field is set to
            // "1500".
            field->setText(QStringLiteral("1500"));
        }
        QVERIFY(testing::activate(*window));
        QWidget* widget = field->widget();
        widget->setFocus();
        QCOMPARE(QApplication::focusWidget(), widget);
        // The cursor goes to the start so pasted text lands in front: "7" into "1500" must give
        // "71500".
        if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
            lines->moveCursor(QTextCursor::Start);
        else
            lineOf(*field)->setCursorPosition(0);
        const QString before = field->text();

        if (holds == u"nothing") {
            clipboard->clear(mode);
        } else if (holds == u"no format") {
            // An empty QMimeData, owned by the clipboard once set, stands for content in no
            // format.
            clipboard->setMimeData(new QMimeData, mode);
        } else if (holds == u"a picture") {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            clipboard->setImage(picture, mode);
        } else {
            clipboard->setText(pasted, mode);
        }

        if (way == u"menu") {
            action->trigger();
        } else if (way == u"Ctrl+V") {
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"Shift+Insert") {
            QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            auto* lines = qobject_cast<QPlainTextEdit*>(widget);
            // In a QPlainTextEdit the viewport receives mouse events, so the middle click goes
            // there, at (2, 2) inside it.
            QWidget* target = lines ? lines->viewport() : widget;
            QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(2, 2));
        }
        // For every content but text, pasted is empty, so the field must be unchanged.
        QCOMPARE(field->text(), pasted + before);
    }

    void shortcutWorksFromSecondWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcut");
        for (const Entry& e : tree)
            if (e.handler && *e.shortcut)
                QTest::newRow(e.name) << QString::fromLatin1(e.name) << QString::fromLatin1(e.shortcut);
    }

    void shortcutWorksFromSecondWindow()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortcut);
        testing::Program program;
        // The calculator window is obtained but not used, so it exists while keys go to the second
        // window.
        fw::ref<maincalc>();
        menutest& second = fw::ref<menutest>();
        QVERIFY(testing::activate(second));
        QLineEdit* line = lineOf(*second.field); // typing there, as users do
        line->setFocus();
        QCOMPARE(QApplication::focusWidget(), line);
        int runs = 0;
        countRuns(name, runs);
        // The key is the shortcut's last character: "Cmd+L" gives 'L', whose Unicode value equals
        // Qt::Key_L; Control stands in for Cmd as in the shown menu.
        QTest::keyClick(line, Qt::Key(shortcut.back().unicode()), Qt::ControlModifier);
        QCOMPARE(runs, 1);
    }

    // Three routes are tried while AutoEnable is off: triggering the action, chooseMenuItem by
    // name, and Ctrl+L on the window. None may run a handler, and once AutoEnable is back on, both
    // the trigger and the key must run again.
    void autoEnableOffDisablesItem()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QVERIFY(testing::activate(w));
        int prefs = 0, load = 0;
        countRuns(QStringLiteral("preferences"), prefs);
        countRuns(QStringLiteral("loadcalculation"), load);
        QAction* action = menuAction(*barOf(w), QStringLiteral("preferences"));

        menuItem("preferences")->setAutoEnable(false);
        menuItem("loadcalculation")->setAutoEnable(false);
        // Checked right after the setter, with no event processing in between, so the QAction must
        // follow AutoEnable at once.
        QVERIFY(!action->isEnabled());
        action->trigger();
        startup::app()->chooseMenuItem(QStringLiteral("preferences"));
        QTest::keyClick(w.topLevel(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(prefs, 0);
        QCOMPARE(load, 0);

        menuItem("preferences")->setAutoEnable(true);
        menuItem("loadcalculation")->setAutoEnable(true);
        QVERIFY(action->isEnabled());
        action->trigger();
        QTest::keyClick(w.topLevel(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(prefs, 1);
        QCOMPARE(load, 1);
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(MenuBarTest)
#include "tst_menubar.moc"
