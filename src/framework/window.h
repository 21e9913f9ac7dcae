#pragma once

#include "framework/clock.h"
#include "framework/color.h"
#include "framework/controls.h"
#include "framework/dispatch.h"
#include "framework/errors.h"
#include "framework/http.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class QJsonObject;
class QMainWindow;
class QToolBar;
class QWidget;

namespace fw {

class Picture;
class WindowWidget;

// A top-level window built from its JSON layout (":/layouts/<name>.json").
// Window classes derive from the layout's generated bindings (ui::<name> in
// ui_<name>.h, whose typed members bindLayout() binds to the controls) and set
// their handlers in bindControls().
class Window {
public:
    explicit Window(const QString& layout);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const QString& layoutName() const { return layout_; }

    QString title() const;
    void setTitle(const QString& title);
    int width() const { return width_; }
    int height() const { return height_; }
    void setWidth(int width);
    void setHeight(int height);
    // Visibility changes at once for the program; the screen follows when
    // the outermost handler returns (see HandlerScope). A minimised window is
    // visible.
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    void Show();
    void Hide();
    // Runs the close handler, leaves the registry, stops the timers and the
    // sockets (their requests are aborted, their events never come); the Qt
    // objects go later, so a handler may close its own window and go on.
    void Close();
    // Each runs Event_Minimize or Event_Restore before it returns, when the
    // state changes; the screen follows like visibility.
    void Minimize();
    void Restore();
    bool minimized() const { return minimized_; }
    bool closed() const { return closed_; }

    Picture* backdrop() const { return backdrop_; }
    void setBackdrop(Picture* picture);
    Color backColor() const { return backColor_; }
    void setBackColor(Color color);
    bool hasBackColor() const { return hasBackColor_; }
    void setHasBackColor(bool on);

    Control* control(const QString& name) const;
    Timer* timer(const QString& name) const;
    HTTPSocket* socket(const QString& name) const;
    ToolItem* toolItem(const QString& name) const;

    // Framework-internal.
    QWidget* content() const;
    QWidget* topLevel() const;
    QToolBar* toolBar();
    void create(); // builds the layout, shows it when visible, runs Event_Open
    // Closes the window as the user asked (close box, "Close Window"), when it has a close box.
    void closeByUser();
    static Window* fromWidget(const QWidget* topLevel);
    void showOnScreen(); // brings the native window to visible() and minimized()
    QRect frameOnScreen() const; // where the frame is on the screen now
    // Runs a change of control visibility; a focused control hidden by it
    // gets the focus back when it is shown again.
    void keepingFocus(const std::function<void()>& change);
    // Takes the controls under a shown cover out of the Tab order, and gives
    // them back when it goes.
    void applyCovers();

protected:
    virtual void bindLayout() {}
    virtual void bindControls() {}
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_Minimize() {}
    virtual void Event_Restore() {}

    template <class T>
    void bind(T*& member, const QString& name)
    {
        member = find<T>(name);
        if (!member)
            throw RuntimeException(QStringLiteral("%1: the layout has no control \"%2\" of the expected class")
                                       .arg(layout_, name));
    }

private:
    friend class WindowWidget;
    template <class T>
    T* find(const QString& name) const
    {
        if constexpr (std::is_same_v<T, Timer>)
            return timer(name);
        else if constexpr (std::is_same_v<T, HTTPSocket>)
            return socket(name);
        else if constexpr (std::is_same_v<T, ToolItem>)
            return toolItem(name);
        else
            return dynamic_cast<T*>(control(name));
    }
    // The layout reader (layoutreader.cpp): the frame, then each control
    // from its class's reader, placed as its entry says.
    void build();
    void readFrame(const QJsonObject& layout);
    void nameForAssistiveTechnology(const QJsonObject& layout);
    void adopt(std::unique_ptr<Control> control, const QJsonObject& entry);
    void adopt(std::unique_ptr<Timer> timer, const QJsonObject& entry);
    void adopt(std::unique_ptr<HTTPSocket> socket, const QJsonObject& entry);
    void centreOnScreen();
    void keepOnScreen();
    void screenLater();
    bool awaitingWindowManager() const;
    void stateReported(bool minimized);
    bool pushDefault();

    QString layout_;
    QString title_;
    std::unique_ptr<WindowWidget> widget_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<HTTPSocket>> sockets_;
    std::vector<std::unique_ptr<ToolItem>> toolItems_;
    std::vector<std::size_t> focusTakers_; // controls_ that can take the focus, by index
    QHash<QString, Control*> byName_;
    int width_ = 0, height_ = 0;
    Picture* backdrop_ = nullptr;
    Color backColor_{0xFFFFFF};
    bool hasBackColor_ = false;
    bool layoutVisible_ = true;
    bool closed_ = false;
    bool visible_ = false;
    bool minimized_ = false;
    bool raise_ = false;
    // The state (minimised or not) last asked of the window manager, until it
    // reports it back.
    std::optional<bool> askedState_;
    QElapsedTimer askedAt_;
    QPointer<QWidget> focusKept_;    // a hidden control that had the focus
    QPointer<QWidget> focusMovedTo_; // where Qt put the focus instead
};

// The window registry: at most one window per class, reached by class from
// anywhere. The first reference creates the window; it is in the registry
// before its open handler runs, and leaves it when it closes.
namespace registry {
Window*& slot(const std::type_info& type);
void remove(Window* window);
// Deletes the windows closed since the last purge; while a modal loop runs
// it leaves them for the purge that follows the loop.
void purgeClosed();
void purgeLater(); // a purge from the event loop, when windows wait for one
std::vector<Window*> windows();
void clear(); // releases every window still held
void showOnScreen(); // brings the windows changed by handlers to their state
} // namespace registry

template <class W>
W& ref()
{
    Window*& slot = registry::slot(typeid(W));
    if (!slot) {
        HandlerScope opening; // the window shows when its opening is over
        auto* window = new W;
        slot = window;
        try {
            window->create();
        } catch (...) {
            registry::remove(window);
            delete window;
            throw;
        }
    }
    return static_cast<W&>(*slot);
}

// Whether a window of this class is open, without creating one.
template <class W>
W* existing()
{
    return static_cast<W*>(registry::slot(typeid(W)));
}

// Where layout pictures come from: a name to a picture (or nothing).
using PictureLookup = Picture* (*)(const QString& name);
void setPictureLookup(PictureLookup lookup);

// What a window built from a layout takes from the application: the menu's
// shortcuts, and the menu bar when its layout asks for one. The application
// object sets it as it registers; without one a window gets neither.
using WindowMenus = std::function<void(QMainWindow& window, bool withMenuBar)>;
void setWindowMenus(WindowMenus menus);

} // namespace fw
