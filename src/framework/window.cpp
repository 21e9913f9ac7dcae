#include "framework/window.h"

#include "framework/application.h"
#include "framework/clock.h"
#include "framework/dispatch.h"
#include "framework/menu.h"
#include "framework/picture.h"
#include "framework/widgets_p.h"

#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>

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
            painter.drawPixmap(0, 0, backdrop->pixmap());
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

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore(); // the framework closes and deletes windows itself
        dispatch([this] { window_.closeByUser(); });
    }
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
            window_.stateChanged(was);
        }
    }
};

// --- registry --------------------------------------------------------------------

namespace {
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

} // namespace registry

// --- Window --------------------------------------------------------------------------

Window::Window(const QString& layout) : layout_(layout), widget_(std::make_unique<WindowWidget>(*this)) {}

Window::~Window()
{
    registry::remove(this);
    sockets_.clear();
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

QString Window::title() const { return widget_->windowTitle(); }
void Window::setTitle(const QString& title) { widget_->setWindowTitle(title); }

void Window::setWidth(int width)
{
    width_ = width;
    widget_->content->setFixedSize(width_, height_);
}

void Window::setHeight(int height)
{
    height_ = height;
    widget_->content->setFixedSize(width_, height_);
}

bool Window::visible() const { return widget_->isVisible(); }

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
    widget_->show();
    widget_->raise();
}

void Window::Hide() { widget_->hide(); }
void Window::Minimize() { widget_->showMinimized(); }
void Window::Restore() { widget_->showNormal(); }
bool Window::minimized() const { return widget_->isMinimized(); }

void Window::Close()
{
    if (closed_)
        return;
    dispatch([this] { Event_Close(); });
    closed_ = true;
    registry::remove(this);
    for (auto& t : timers_)
        t->retire();
    for (auto& s : sockets_)
        s->retire();
    widget_->hide();
    graveyard().push_back(this);
    if (graveyard().size() == 1)
        QMetaObject::invokeMethod(widget_.get(), [] { registry::purgeClosed(); }, Qt::QueuedConnection);
}

void Window::closeByUser()
{
    // Window managers may offer a close button the layout did not ask for.
    if (!(widget_->windowFlags() & Qt::WindowCloseButtonHint))
        return;
    Close();
    for (Window* w : registry::windows())
        if (w->visible())
            return;
    if (Application* app = Application::current())
        app->Quit(0); // the last window the user could see has gone
}

void Window::stateChanged(bool wasMinimized)
{
    if (widget_->isMinimized() && !wasMinimized)
        dispatch([this] { Event_Minimize(); });
    else if (!widget_->isMinimized() && wasMinimized)
        dispatch([this] { Event_Restore(); });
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
    build();
    bindControls();
    if (layoutVisible_)
        Show();
    Event_Open();
}

// --- layout loading ----------------------------------------------------------------------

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
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (layout.value(u"closeBox").toBool(true))
        flags |= Qt::WindowCloseButtonHint;
    if (layout.value(u"minimize").toBool(true))
        flags |= Qt::WindowMinimizeButtonHint;
    if (layout.value(u"maximize").toBool())
        flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
    setBackColor(colorOf(layout.value(u"backColor"), Color(0xFFFFFF)));
    setHasBackColor(layout.value(u"hasBackColor").toBool());
    layoutVisible_ = layout.value(u"visible").toBool(true);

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
        // Icons are sized to the button, so they come after its geometry.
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
}

} // namespace fw
