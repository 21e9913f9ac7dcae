/*
 * Holds the menu tree and shows it as a window's menu bar. Each item owns its children and its Qt
 * action, and its enabled state is kept before any action exists and applied whenever one is set.
 * Items are found by name, among direct children or depth-first through the tree.
 */
#include "framework/menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace fw {

MenuItem::~MenuItem()
{
    // The item owns its action, so the action goes with the item.
    delete action_;
}

void MenuItem::setAutoEnable(bool on)
{
    autoEnable_ = on;
    if (action_)
        action_->setEnabled(on);
}

MenuItem* MenuItem::Child(const QString& name) const
{
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

void MenuItem::Append(MenuItem* item)
{
    children_.emplace_back(item);
}

void MenuItem::setAction(QAction* action)
{
    delete action_;
    action_ = action;
    if (action_)
        action_->setEnabled(autoEnable_);
}

MenuItem* findItem(const MenuItem& root, const QString& name)
{
    for (int i = 0; i < root.Count(); ++i) {
        MenuItem* item = root.Item(i);
        if (item->Name() == name)
            return item;
        // Depth-first: an item's whole subtree is searched before its next sibling, so the first
        // match in that order wins.
        if (MenuItem* found = findItem(*item, name))
            return found;
    }
    return nullptr;
}

namespace {
void fill(QMenu& menu, const MenuItem& parent)
{
    for (int i = 0; i < parent.Count(); ++i) {
        const MenuItem* item = parent.Item(i);
        // Separators are tested first, so a "-" item with children is still a separator. An item
        // with children becomes a submenu, and a leaf without an action is left out.
        if (item->isSeparator())
            menu.addSeparator();
        else if (item->Count() > 0)
            fill(*menu.addMenu(item->Text()), *item);
        else if (item->action())
            menu.addAction(item->action());
    }
}
} // namespace

void installMenuBar(QMainWindow& window, MenuBar& menuBar)
{
    auto* bar = new QMenuBar(&window);
    // Drawn inside the window rather than handed to a platform-wide menu bar.
    bar->setNativeMenuBar(false);
    for (int i = 0; i < menuBar.Count(); ++i) {
        const MenuItem* top = menuBar.Item(i);
        auto* menu = bar->addMenu(top->Text());
        menu->setObjectName(top->Name());
        fill(*menu, *top);
    }
    window.setMenuBar(bar);
}

} // namespace fw
