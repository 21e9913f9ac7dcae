#include "framework/window.h"

#include "framework/clock.h"
#include "framework/dispatch.h"
#include "framework/marks.h"
#include "framework/picture.h"
#include "framework/widgets_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <typeindex>
#include <unordered_map>

namespace fw {

// --- Qt side of a window ---------------------------------------------------------

class ContentWidget final : public QWidget {
public:
    ContentWidget(Window& window, QWidget* parent) : QWidget(parent), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (window_.hasBackColor())
            painter.fillRect(rect(), toQColor(window_.backColor()));
        if (Picture* backdrop = window_.backdrop())
            backdrop->drawAt(painter, 0, 0);
    }

private:
    Window& window_;
};

class WindowWidget final : public QMainWindow {
public:
    explicit WindowWidget(Window& window) : window_(window), content(new ContentWidget(window, this))
    {
        setCentralWidget(content);
        setAttribute(Qt::WA_QuitOnClose, false);
    }
    Window& window_;
    ContentWidget* content;
    QToolBar* toolBar = nullptr;

    // Listens to what the window manager reports of the native window's state.
    void watchState()
    {
        QWindow* handle = windowHandle();
        if (handle && handle != watched_) {
            watched_ = handle;
            handle->installEventFilter(this);
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the framework closes and deletes windows itself
        dispatch([this] { window_.closeByUser(); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Reaches the window when the focused control leaves the key alone.
        const bool enter = (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier)
                           || (event->key() == Qt::Key_Enter && (event->modifiers() & ~Qt::KeypadModifier) == 0);
        if (enter && window_.pushDefault())
            return;
        QMainWindow::keyPressEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window manager has placed it: where it opens is known.
        if (watched == watched_ && event->type() == QEvent::Expose && !opened_ && watched_->isExposed()) {
            opened_ = true;
            window_.keepOnScreen();
        }
        if (watched == watched_ && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
            // Handled once Qt has brought the widget to the reported state.
            const bool minimized = watched_->windowStates() & Qt::WindowMinimized;
            QMetaObject::invokeMethod(this, [this, minimized] { window_.stateReported(minimized); },
                                      Qt::QueuedConnection);
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    QWindow* watched_ = nullptr;
    bool opened_ = false; // on the screen once
};

// --- registry --------------------------------------------------------------------

namespace {
// The most of a title a title bar is given; more would not fit on one line anyway.
constexpr qsizetype titleLimit = 200;

std::unordered_map<std::type_index, Window*>& windowSlots()
{
    static std::unordered_map<std::type_index, Window*> map;
    return map;
}
std::vector<Window*>& graveyard()
{
    static std::vector<Window*> closed;
    return closed;
}
// Windows whose visibility or state handlers changed, for the screen to catch up.
std::vector<Window*>& changedWindows()
{
    static std::vector<Window*> changed;
    return changed;
}
} // namespace

namespace registry {

Window*& slot(const std::type_info& type) { return windowSlots()[std::type_index(type)]; }

void remove(Window* window)
{
    for (auto& [type, held] : windowSlots())
        if (held == window)
            held = nullptr;
}

std::vector<Window*> windows()
{
    std::vector<Window*> open;
    for (auto& [type, held] : windowSlots())
        if (held)
            open.push_back(held);
    return open;
}

namespace {
void deleteClosed()
{
    auto closed = std::move(graveyard());
    graveyard().clear();
    for (Window* w : closed)
        delete w;
}
} // namespace

// A message box's loop may run inside a handler of a closed window, and over
// it: both are still on the stack until the loop returns.
void purgeClosed()
{
    if (!inModalLoop())
        deleteClosed();
}

void purgeLater()
{
    if (!graveyard().empty())
        QMetaObject::invokeMethod(qApp, [] { purgeClosed(); }, Qt::QueuedConnection);
}

void clear()
{
    for (Window* w : windows())
        delete w;
    windowSlots().clear();
    deleteClosed();
}

void showOnScreen()
{
    static bool busy = false;
    if (busy) // a handler run by a native change is done; its windows join the loop below
        return;
    busy = true;
    try {
        while (!changedWindows().empty()) {
            Window* w = changedWindows().front();
            changedWindows().erase(changedWindows().begin());
            w->showOnScreen();
        }
    } catch (...) {
        // Only running out of memory gets here; the screen stays as it was.
    }
    busy = false;
}

} // namespace registry

namespace {
bool anyVisible()
{
    const std::vector<Window*> open = registry::windows();
    return std::any_of(open.cbegin(), open.cend(), [](const Window* w) { return w->visible(); });
}
} // namespace

// --- Window --------------------------------------------------------------------------

Window::Window(const QString& layout) : layout_(layout), widget_(std::make_unique<WindowWidget>(*this))
{
    // The dispatcher brings the screen up to date and ends the program through the registry.
    setScreenHooks({registry::showOnScreen, registry::purgeLater, anyVisible});
}

Window::~Window()
{
    registry::remove(this);
    sockets_.clear();
    std::erase(changedWindows(), this);
    timers_.clear();
    toolItems_.clear();
    controls_.clear();
    widget_.reset(); // deletes the widgets of the controls with it
}

QWidget* Window::content() const { return widget_->content; }
QWidget* Window::topLevel() const { return widget_.get(); }

Window* Window::fromWidget(const QWidget* topLevel)
{
    auto* w = dynamic_cast<const WindowWidget*>(topLevel);
    return w ? &w->window_ : nullptr;
}

QToolBar* Window::toolBar()
{
    if (!widget_->toolBar) {
        widget_->toolBar = widget_->addToolBar(QStringLiteral("Toolbar"));
        widget_->toolBar->setMovable(false);
        widget_->toolBar->setFloatable(false);
        widget_->toolBar->setIconSize(QSize(24, 24));
        // Six captioned items have to fit the narrow calculator window.
        widget_->toolBar->setStyleSheet(
            QStringLiteral("QToolBar { padding: 0px; spacing: 0px; } QToolButton { padding: 0px; font-size: 10px; }"));
        widget_->toolBar->layout()->setSpacing(0);
        widget_->toolBar->setContentsMargins(0, 0, 0, 0);
        widget_->toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        widget_->toolBar->toggleViewAction()->setEnabled(false);
        widget_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return widget_->toolBar;
}

QString Window::title() const { return title_; }

// A title bar has one line: line breaks show as blanks, and a long title is
// cut to one line's length. Qt takes "[*]" for a placeholder of its own and
// shows "[*][*]" as "[*]".
void Window::setTitle(const QString& title)
{
    title_ = title;
    QString shown = title.size() > titleLimit ? title.left(titleLimit) + u'\u2026' : title;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(u'\r', u' ');
    shown.replace(u'\n', u' ');
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    widget_->setWindowTitle(shown);
}

void Window::setWidth(int width)
{
    width_ = width;
    widget_->content->setFixedSize(width_, height_);
    for (auto& c : controls_)
        c->applyReach();
    applyCovers();
}

void Window::setHeight(int height)
{
    height_ = height;
    widget_->content->setFixedSize(width_, height_);
    for (auto& c : controls_)
        c->applyReach();
    applyCovers();
}

void Window::setVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void Window::Show()
{
    if (closed_)
        return;
    visible_ = true;
    raise_ = true; // showing an open window again brings it to the front
    screenLater();
}

void Window::Hide()
{
    if (closed_)
        return;
    visible_ = false;
    raise_ = false;
    screenLater();
}

void Window::Minimize()
{
    if (closed_ || minimized_)
        return;
    HandlerScope scope;
    minimized_ = true;
    visible_ = true;
    screenLater();
    Event_Minimize();
}

void Window::Restore()
{
    if (closed_ || !minimized_)
        return;
    HandlerScope scope;
    minimized_ = false;
    visible_ = true;
    screenLater();
    Event_Restore();
}

void Window::Close()
{
    if (closed_)
        return;
    HandlerScope scope;
    dispatch([this] { Event_Close(); });
    closed_ = true;
    visible_ = false;
    registry::remove(this);
    std::erase(changedWindows(), this);
    for (auto& t : timers_)
        t->retire();
    for (auto& s : sockets_)
        s->retire();
    widget_->hide(); // going away at once never flickers
    graveyard().push_back(this);
    if (graveyard().size() == 1)
        QMetaObject::invokeMethod(widget_.get(), [] { registry::purgeClosed(); }, Qt::QueuedConnection);
}

void Window::closeByUser()
{
    // Window managers may offer a close button the layout did not ask for.
    if (widget_->windowFlags() & Qt::WindowCloseButtonHint)
        Close();
}

void Window::screenLater()
{
    if (!inHandler()) { // code outside every handler (tests) sees the screen follow at once
        showOnScreen();
        return;
    }
    if (std::find(changedWindows().begin(), changedWindows().end(), this) == changedWindows().end())
        changedWindows().push_back(this);
}

void Window::showOnScreen()
{
    if (closed_)
        return;
    WindowWidget& w = *widget_;
    if (!visible_) {
        w.hide();
        raise_ = false;
        return;
    }
    const bool shownMinimized = w.windowState() & Qt::WindowMinimized;
    if (shownMinimized != minimized_ && !awaitingWindowManager()) {
        askedState_ = minimized_;
        askedAt_.start();
        if (minimized_)
            w.showMinimized();
        else
            w.showNormal();
    } else if (!w.isVisible()) {
        w.show();
    }
    if (raise_ && !minimized_)
        w.raise();
    raise_ = false;
    w.watchState();
}

namespace {
// How long a window manager may take to act on a state change (it takes
// milliseconds; without one, nothing ever answers).
constexpr qint64 windowManagerAnswer = 1000;
} // namespace

// One state change at a time: an X11 window manager that has not yet
// minimised the window would ignore the restore that follows.
bool Window::awaitingWindowManager() const
{
    return askedState_ && askedAt_.elapsed() < windowManagerAnswer;
}

// The window manager reports a state: its answer to what the program asked
// (after which the screen catches up with what the program has asked since),
// a late report of an older one, or a change the user made, which runs the
// handler once.
void Window::stateReported(bool minimized)
{
    if (closed_ || !visible_) {
        askedState_.reset();
        return;
    }
    if (askedState_) {
        if (*askedState_ == minimized) {
            askedState_.reset();
            if (minimized != minimized_)
                showOnScreen();
            return;
        }
        if (awaitingWindowManager())
            return;
        askedState_.reset();
    }
    if (minimized == minimized_)
        return;
    minimized_ = minimized;
    dispatch([this, minimized] {
        if (minimized)
            Event_Minimize();
        else
            Event_Restore();
    });
}

void Window::keepingFocus(const std::function<void()>& change)
{
    // Hiding the focused control makes Qt move the focus to the next one and
    // leave it there; a redraw (hide, then show again) would lose keystrokes.
    // The same holds for a control that a cover takes the focus from.
    const auto cannotHold = [](const QWidget* w) { return w->isHidden() || w->focusPolicy() == Qt::NoFocus; };
    QWidget* before = widget_->focusWidget();
    change();
    QWidget* now = widget_->focusWidget();
    if (before && now != before && cannotHold(before)) {
        focusKept_ = before;
        focusMovedTo_ = now;
    } else if (focusKept_ && !cannotHold(focusKept_) && now == focusMovedTo_) {
        focusKept_->setFocus(Qt::OtherFocusReason); // nothing else took the focus meanwhile
        focusKept_ = nullptr;
    }
}

// Where controls overlap, the one made later is drawn over the earlier one
// and takes its clicks. A control wholly under one that is shown over it (the
// preferences window's cover over its Twitter page) takes no keyboard either:
// Tab passes it by and it gives up the focus, until the cover goes.
void Window::applyCovers()
{
    keepingFocus([this] {
        for (const std::size_t i : focusTakers_) {
            Control& below = *controls_[i];
            const QRect area(below.left(), below.top(), below.width(), below.height());
            const auto later = controls_.begin() + std::ptrdiff_t(i) + 1;
            const bool covered = std::any_of(later, controls_.end(), [&](const auto& over) {
                return !over->widget()->isHidden()
                       && QRect(over->left(), over->top(), over->width(), over->height()).contains(area);
            });
            below.setCovered(covered);
        }
    });
}

// Return pushes the layout's default button, unless the focus is in a
// multi-line field that takes typing or on another button, which have their
// own use for it.
bool Window::pushDefault()
{
    PushButton* button = nullptr;
    for (auto& c : controls_) {
        auto* b = dynamic_cast<PushButton*>(c.get());
        if (b && b->isDefault())
            button = b;
    }
    if (!button || !button->widget()->isVisible() || !button->enabled())
        return false;
    QWidget* focus = widget_->focusWidget();
    const auto* lines = qobject_cast<QPlainTextEdit*>(focus);
    if (focus && focus != button->widget()
        && ((lines && !lines->isReadOnly()) || qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)))
        return false;
    dispatch([button] { button->Push(); });
    return true;
}

void Window::setBackdrop(Picture* picture)
{
    backdrop_ = picture;
    widget_->content->update();
}

void Window::setBackColor(Color color)
{
    backColor_ = color;
    widget_->content->update();
}

void Window::setHasBackColor(bool on)
{
    hasBackColor_ = on;
    widget_->content->update();
}

Control* Window::control(const QString& name) const { return byName_.value(name); }

HTTPSocket* Window::socket(const QString& name) const
{
    for (auto& s : sockets_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

Timer* Window::timer(const QString& name) const
{
    for (auto& t : timers_)
        if (t->name() == name)
            return t.get();
    return nullptr;
}

ToolItem* Window::toolItem(const QString& name) const
{
    for (auto& t : toolItems_)
        if (t->name() == name)
            return t.get();
    return nullptr;
}

void Window::create()
{
    FW_MARK(layout_ + QStringLiteral(": create"));
    build();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        QList<QWidget*> parts = controls_[i]->widget()->findChildren<QWidget*>();
        parts.prepend(controls_[i]->widget());
        if (!controls_[i]->focusPolicies_.empty()
            || std::any_of(parts.begin(), parts.end(), [](QWidget* w) { return w->focusPolicy() != Qt::NoFocus; }))
            focusTakers_.push_back(i);
    }
    applyCovers();
    FW_MARK(layout_ + QStringLiteral(": built"));
    bindLayout();
    bindControls();
    if (layoutVisible_)
        Show();
    FW_MARK(layout_ + QStringLiteral(": open handler"));
    Event_Open();
    FW_MARK(layout_ + QStringLiteral(": opened"));
}

namespace {
// The smallest move that brings a frame inside an area, along one axis; a
// frame longer than the area keeps its start (the title bar) in it.
int shiftInside(int start, int length, int areaStart, int areaLength)
{
    int shift = std::min(0, areaStart + areaLength - (start + length));
    if (start + shift < areaStart)
        shift = areaStart - start;
    return shift;
}

QPoint insideArea(const QRect& frame, const QRect& area)
{
    return {shiftInside(frame.x(), frame.width(), area.x(), area.width()),
            shiftInside(frame.y(), frame.height(), area.y(), area.height())};
}

} // namespace

// As a window first shows, Qt reports it at 0,0 until the window manager's
// word reaches it; the X server knows at once.
QRect Window::frameOnScreen() const
{
    QWidget& w = *widget_;
    QPoint client = w.geometry().topLeft();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* x = x11 && QGuiApplication::platformName() == u"xcb" ? x11->connection() : nullptr) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const auto cookie = xcb_translate_coordinates(x, xcb_window_t(w.winId()), root, 0, 0);
        if (xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(x, cookie, nullptr)) {
            client = QPoint(reply->dst_x, reply->dst_y);
            free(reply);
        }
    }
    return QRect(client, w.size()).marginsAdded(w.windowHandle()->frameMargins());
}

// A window opens where its layout or the window manager puts it; where that
// crosses the edge of its screen's available area (a title bar above the top,
// buttons below the bottom), it is moved just inside.
void Window::keepOnScreen()
{
    QWidget& w = *widget_;
    const QRect frame = frameOnScreen();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = w.screen();
    if (!screen)
        return;
    // Placed by the client area: Qt may not know the frame's size yet.
    const QPoint shift = insideArea(frame, screen->availableGeometry());
    if (!shift.isNull())
        w.setGeometry(frame.marginsRemoved(w.windowHandle()->frameMargins()).translated(shift));
}

void Window::centreOnScreen()
{
    // The screen the user is working on: the active window's, else the primary one.
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), widget_->sizeHint());
    frame.moveCenter(screen->availableGeometry().center());
    widget_->move(frame.topLeft());
}

} // namespace fw
