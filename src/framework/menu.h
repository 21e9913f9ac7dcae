#pragma once

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMainWindow;

namespace fw {

// An item of the menu tree: a menu, a command or a separator (text "-").
class MenuItem {
public:
    MenuItem() = default;
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& Name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    const QString& Text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    // "Cmd+W" style; Cmd is Ctrl here.
    const QString& KeyboardShortcut() const { return shortcut_; }
    void setKeyboardShortcut(const QString& shortcut) { shortcut_ = shortcut; }
    bool AutoEnable() const { return autoEnable_; }
    void setAutoEnable(bool on);

    // The direct child of that name, or nothing.
    MenuItem* Child(const QString& name) const;
    // Adds an item as the last child, taking ownership.
    void Append(MenuItem* item);
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem* Item(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    bool isSeparator() const { return text_ == u"-"; }

    // Framework-internal: the command's Qt action, made when the menu bar is installed.
    QAction* action() const { return action_; }
    void setAction(QAction* action);

private:
    QString name_;
    QString text_;
    QString shortcut_;
    bool autoEnable_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
    QAction* action_ = nullptr;
};

// The platform's quit, preferences and about items.
class QuitMenuItem : public MenuItem {};
class PrefsMenuItem : public MenuItem {};
class AppleMenuItem : public MenuItem {};

// The root of a menu tree.
class MenuBar : public MenuItem {};

// The item of that name at any depth below root, or nothing.
MenuItem* findItem(const MenuItem& root, const QString& name);

// Shows the menu tree as the window's menu bar.
void installMenuBar(QMainWindow& window, MenuBar& menuBar);

} // namespace fw
