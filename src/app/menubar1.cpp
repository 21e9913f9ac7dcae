/*
 * Builds the menu bar's four menus. The constructor runs one method per menu, and each method
 * appends a top-level item to the bar, then fills it by looking that item up again through Child
 * under the same name. Items come from the local helper, which sets the name, text, auto-enable
 * and an optional shortcut. Separators are items whose text is a single dash. The Tools menu nests
 * a Theme submenu filled from the themes table, and the item names given here are the names
 * start-up binds the handlers to.
 */
#include "app/menubar1.h"

#include "core/themes.h"

namespace {

// Makes one item. A null shortcut leaves the shortcut text unset
// (separators and the submenu); an empty one sets it empty.
template <class Kind = fw::MenuItem>
fw::MenuItem* item(const char* name, const QString& text, const char* shortcut)
{
    // Kind lets the quit, preferences and about items be created as their own framework types,
    // while callers still receive a plain menu item pointer.
    auto* made = new Kind;
    made->setName(QString::fromLatin1(name));
    made->setAutoEnable(true);
    made->setText(text);
    if (shortcut)
        made->setKeyboardShortcut(QString::fromLatin1(shortcut));
    return made;
}

fw::MenuItem* separator(const char* name) { return item(name, QStringLiteral("-"), nullptr); }

} // namespace

MenuBar1::MenuBar1()
{
    // Each call appends after the previous one, so this order is the order of the menus on the
    // bar.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

void MenuBar1::Untitled0()
{
    Append(item("FileMenu", QStringLiteral("&File"), ""));
    // Child must find the menu appended just above, so the names passed to Append and Child have
    // to match exactly.
    Child(QStringLiteral("FileMenu"))->Append(item("CloseWindow", QStringLiteral("Close Window"), "Cmd+W"));
    Child(QStringLiteral("FileMenu"))->Append(item<fw::QuitMenuItem>("FileQuit", QStringLiteral("&Quit"), "Cmd+Q"));
}

void MenuBar1::Untitled1()
{
    Append(item("EditMenu", QStringLiteral("&Edit"), ""));
    const auto edit = [this](fw::MenuItem* made) { Child(QStringLiteral("EditMenu"))->Append(made); };
    edit(item("EditUndo", QStringLiteral("&Undo"), "Cmd+Z"));
    edit(separator("UntitledMenu1"));
    edit(item("EditCut", QStringLiteral("Cu&t"), "Cmd+X"));
    edit(item("EditCopy", QStringLiteral("&Copy"), "Cmd+C"));
    edit(item("EditPaste", QStringLiteral("&Paste"), "Cmd+V"));
    edit(item("EditClear", QStringLiteral("&Delete"), ""));
    edit(separator("UntitledMenu0"));
    edit(item("EditSelectAll", QStringLiteral("Select &All"), "Cmd+A"));
}

void MenuBar1::Untitled2()
{
    Append(item("toolsmenu", QStringLiteral("Tools"), ""));
    const auto tools = [this](fw::MenuItem* made) { Child(QStringLiteral("toolsmenu"))->Append(made); };
    // This looks two levels deep, so it only works once changetheme has been appended to Tools
    // below.
    const auto theme = [this](fw::MenuItem* made) {
        Child(QStringLiteral("toolsmenu"))->Child(QStringLiteral("changetheme"))->Append(made);
    };
    tools(item("changetheme", QStringLiteral("Theme"), nullptr));
    // Adds one entry per row of themes::all, in table order; each row carries its own item name,
    // text and shortcut, and a null shortcut leaves it unset.
    for (const themes::Theme& row : themes::all)
        theme(item(row.menu.item, QString::fromUtf8(row.menu.text), row.menu.shortcut));
    theme(separator("UntitledSeparator3"));
    theme(item("makeowntheme", QStringLiteral("Make your own theme"), ""));
    tools(separator("UntitledSeparator2"));
    tools(item("loadcalculation", QStringLiteral("Load Calculation Screen"), "Cmd+L"));
    tools(separator("UntitledSeparator4"));
    tools(item<fw::PrefsMenuItem>("preferences", QStringLiteral("Preferences"), ""));
}

void MenuBar1::Untitled3()
{
    Append(item("menuhelp", QStringLiteral("Help"), ""));
    const auto help = [this](fw::MenuItem* made) { Child(QStringLiteral("menuhelp"))->Append(made); };
    help(item("Checkupdates", QStringLiteral("Check for Updates"), "Cmd+U"));
    help(separator("UntitledSeparator0"));
    help(item("devblog", QStringLiteral("Visit Developer Blog"), ""));
    help(item("visitsite", QStringLiteral("Visit Ombreluxs website"), ""));
    help(separator("UntitledSeparator5"));
    help(item<fw::AppleMenuItem>("aboutus", QStringLiteral("About Ombrelux"), ""));
}
