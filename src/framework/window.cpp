#include "framework/window.h"

#include "framework/application.h"
#include "framework/clock.h"
#include "framework/dispatch.h"
#include "framework/layoutclasses.h"
#include "framework/marks.h"
#include "framework/menu.h"
#include "framework/picture.h"
#include "framework/widgets_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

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
PictureLookup pictureLookup = nullptr;
} // namespace

void setPictureLookup(PictureLookup lookup) { pictureLookup = lookup; }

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

void purgeClosed()
{
    auto closed = std::move(graveyard());
    graveyard().clear();
    for (Window* w : closed)
        delete w;
}

void clear()
{
    for (Window* w : windows())
        delete w;
    windowSlots().clear();
    purgeClosed();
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

// --- Window --------------------------------------------------------------------------

Window::Window(const QString& layout) : layout_(layout), widget_(std::make_unique<WindowWidget>(*this)) {}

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
}

void Window::setHeight(int height)
{
    height_ = height;
    widget_->content->setFixedSize(width_, height_);
    for (auto& c : controls_)
        c->applyReach();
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
    QWidget* before = widget_->focusWidget();
    change();
    QWidget* now = widget_->focusWidget();
    if (before && now != before && before->isHidden()) {
        focusKept_ = before;
        focusMovedTo_ = now;
    } else if (focusKept_ && !focusKept_->isHidden() && now == focusMovedTo_) {
        focusKept_->setFocus(Qt::OtherFocusReason); // nothing else took the focus meanwhile
        focusKept_ = nullptr;
    }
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
    FW_MARK(layout_ + QStringLiteral(": built"));
    bindLayout();
    bindControls();
    if (layoutVisible_)
        Show();
    FW_MARK(layout_ + QStringLiteral(": open handler"));
    Event_Open();
    FW_MARK(layout_ + QStringLiteral(": opened"));
}

// --- layout loading ----------------------------------------------------------------------

// The generated bindings type a layout class's member as the framework type of the same name.
#define FW_BINDABLE(cls)                                                                                               \
    static_assert(std::is_base_of_v<Control, cls> || std::is_same_v<cls, Timer> || std::is_same_v<cls, HTTPSocket>);
FW_LAYOUT_CLASSES(FW_BINDABLE)
#undef FW_BINDABLE

namespace {

Color colorOf(const QJsonValue& v, Color fallback)
{
    if (!v.isString())
        return fallback;
    bool ok = false;
    const uint rgb = v.toString().toUInt(&ok, 16);
    return ok ? Color(rgb) : fallback;
}

Picture* pictureOf(const QJsonValue& v)
{
    if (!v.isString() || !pictureLookup)
        return nullptr;
    return pictureLookup(v.toString());
}

Font fontOf(const QJsonObject& o)
{
    return Font{o.value(u"font").toString(), o.value(u"size").toInt(), o.value(u"bold").toBool(),
                o.value(u"italic").toBool(), o.value(u"underline").toBool()};
}

Align alignOf(const QJsonObject& o)
{
    const QString a = o.value(u"align").toString();
    return a == u"center" ? Align::Center : a == u"right" ? Align::Right : a == u"left" ? Align::Left
                                                                                        : Align::Default;
}

Bevel bevelOf(const QJsonObject& o)
{
    const QString b = o.value(u"bevel").toString();
    return b == u"none" ? Bevel::None : b == u"roundedPicture" ? Bevel::RoundedPicture : Bevel::Standard;
}

QJsonObject readLayout(const QString& name)
{
    QFile file(QStringLiteral(":/layouts/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeException(QStringLiteral("No layout \"%1\"").arg(name));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        throw RuntimeException(QStringLiteral("Layout \"%1\": %2").arg(name, error.errorString()));
    return doc.object();
}

} // namespace

void Window::build()
{
    const QJsonObject layout = readLayout(layout_);

    setBackdrop(pictureOf(layout.value(u"backdrop")));
    if (Application* app = Application::current()) {
        if (layout.value(u"menuBar").toBool() && app->menuBar())
            installMenuBar(*widget_, *app->menuBar());
        app->addShortcutsTo(*widget_);
    }

    setTitle(layout.value(u"title").toString());
    width_ = layout.value(u"width").toInt();
    height_ = layout.value(u"height").toInt();
    widget_->content->setFixedSize(width_, height_);
    if (!layout.value(u"resizable").toBool())
        widget_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A floating window is a utility window that the window manager keeps above the program's others.
    const bool floating = layout.value(u"frame").toString() == u"floating";
    Qt::WindowFlags flags = (floating ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (layout.value(u"closeBox").toBool(true))
        flags |= Qt::WindowCloseButtonHint;
    if (layout.value(u"minimize").toBool(true))
        flags |= Qt::WindowMinimizeButtonHint;
    if (layout.value(u"maximize").toBool())
        flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
    // Frame 1, a movable modal window: while it is shown the other windows take
    // no input, yet showing it returns at once, so no handler waits for it.
    if (layout.value(u"frame").toInt() == 1)
        widget_->setWindowModality(Qt::ApplicationModal);
    setBackColor(colorOf(layout.value(u"backColor"), Color(0xFFFFFF)));
    setHasBackColor(layout.value(u"hasBackColor").toBool());
    layoutVisible_ = layout.value(u"visible").toBool(true);
    // A window that must not take the keyboard from the one the user types in.
    widget_->setAttribute(Qt::WA_ShowWithoutActivating, !layout.value(u"takesFocus").toBool(true));

    for (const QJsonValue& entry : layout.value(u"controls").toArray()) {
        const QJsonObject o = entry.toObject();
        const QString cls = o.value(u"class").toString();
        const QString name = o.value(u"name").toString();
        if (byName_.contains(name) || timer(name) || socket(name))
            throw RuntimeException(QStringLiteral("Layout \"%1\": two controls named \"%2\"").arg(layout_, name));

        if (cls == u"Timer") {
            timers_.push_back(std::make_unique<Timer>(name, o.value(u"mode").toInt(), o.value(u"period").toInt()));
            continue;
        }
        if (cls == u"HTTPSocket") {
            sockets_.push_back(std::make_unique<HTTPSocket>(name));
            continue;
        }

        std::unique_ptr<Control> made;
        const Font font = fontOf(o);
        if (cls == u"StaticText") {
            auto c = std::make_unique<StaticText>(*this, name);
            c->setFont(font);
            c->setAlignment(alignOf(o));
            c->setMultiline(o.value(u"multiline").toBool());
            c->setTextColor(colorOf(o.value(u"textColor"), Color(0x000000)));
            c->setText(o.value(u"text").toString());
            made = std::move(c);
        } else if (cls == u"EditField") {
            auto c = std::make_unique<EditField>(*this, name, o.value(u"multiline").toBool());
            c->setFont(font);
            c->setAlignment(alignOf(o));
            c->setTextColor(colorOf(o.value(u"textColor"), Color(0x000000)));
            c->setBackColor(colorOf(o.value(u"backColor"), Color(0xFFFFFF)));
            c->setBorder(o.value(u"border").toBool(true));
            c->setReadOnly(o.value(u"readOnly").toBool());
            c->setScrollbarVertical(o.value(u"scrollbar").toBool());
            c->setLimitText(o.value(u"limit").toInt());
            c->setPassword(o.value(u"password").toBool());
            c->setText(o.value(u"text").toString());
            made = std::move(c);
        } else if (cls == u"PushButton") {
            auto c = std::make_unique<PushButton>(*this, name);
            c->setFont(font);
            c->setCaption(o.value(u"caption").toString());
            c->setDefault(o.value(u"default").toBool());
            made = std::move(c);
        } else if (cls == u"BevelButton") {
            auto c = std::make_unique<BevelButton>(*this, name);
            c->setFont(font);
            c->setCaption(o.value(u"caption").toString());
            c->setBevel(bevelOf(o));
            made = std::move(c);
        } else if (cls == u"CheckBox") {
            auto c = std::make_unique<CheckBox>(*this, name);
            c->setFont(font);
            c->setCaption(o.value(u"caption").toString());
            made = std::move(c);
        } else if (cls == u"Canvas") {
            auto c = std::make_unique<Canvas>(*this, name);
            c->setBackdrop(pictureOf(o.value(u"backdrop")));
            made = std::move(c);
        } else if (cls == u"RoundRectangle" || cls == u"Rectangle") {
            auto c = cls == u"Rectangle" ? std::make_unique<Rectangle>(*this, name)
                                         : std::make_unique<RoundRectangle>(*this, name);
            c->setFillColor(colorOf(o.value(u"fill"), Color(0xFFFFFF)));
            c->setBorderColor(colorOf(o.value(u"border"), Color(0x000000)));
            c->setBorderWidth(o.value(u"borderWidth").toInt(1));
            made = std::move(c);
        } else if (cls == u"TabPanel") {
            // The page names: a list, or one text with a carriage return between names.
            const QJsonValue names = o.value(u"pages");
            QStringList pages = names.isString() ? names.toString().split(u'\r') : QStringList();
            for (const QJsonValue& p : names.toArray())
                pages.append(p.toString());
            made = std::make_unique<TabPanel>(*this, name, pages);
        } else {
            throw RuntimeException(QStringLiteral("Layout \"%1\": unknown class \"%2\"").arg(layout_, cls));
        }

        Control* c = made.get();
        const QJsonArray rect = o.value(u"rect").toArray();
        c->left_ = rect.at(0).toInt();
        c->top_ = rect.at(1).toInt();
        c->width_ = rect.at(2).toInt();
        c->height_ = rect.at(3).toInt();
        c->widget()->setGeometry(c->left_, c->top_, c->width_, c->height_);
        c->visible_ = o.value(u"visible").toBool(true);
        if (o.contains(u"helpTag"))
            c->setHelpTag(o.value(u"helpTag").toString());
        // Fitting a text and sizing an icon need the control's geometry.
        if (auto* label = dynamic_cast<StaticText*>(c); label && o.value(u"shrinkToFit").toBool())
            label->setShrinkToFit(true);
        if (auto* bevel = dynamic_cast<BevelButton*>(c))
            bevel->setIcon(pictureOf(o.value(u"icon")));
        Control* holder = nullptr;
        if (o.contains(u"holder")) {
            holder = control(o.value(u"holder").toString());
            if (!holder)
                throw RuntimeException(QStringLiteral("Layout \"%1\": \"%2\" is held by an unknown control")
                                           .arg(layout_, name));
        }
        c->attach(holder, o.value(u"page").toInt(-1));
        byName_.insert(name, c);
        controls_.push_back(std::move(made));
        FW_MARK(layout_ + QStringLiteral(": ") + name);
    }

    for (const QJsonValue& entry : layout.value(u"toolbar").toArray()) {
        const QJsonObject o = entry.toObject();
        auto item = std::make_unique<ToolItem>(*this, o.value(u"name").toString());
        item->setEnabled(true);
        item->setImage(pictureOf(o.value(u"image")));
        item->setCaption(o.value(u"caption").toString());
        item->setHelpTag(o.value(u"helpTag").toString());
        toolItems_.push_back(std::move(item));
    }

    // "byWindowManager" (or none): where the window manager puts it.
    if (layout.value(u"placement").toString() == u"centreOnScreen")
        centreOnScreen();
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
