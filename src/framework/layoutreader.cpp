// The layout reader: builds a window's controls, toolbar and frame from its
// JSON layout (":/layouts/<name>.json").

#include "framework/layoutclasses.h"
#include "framework/marks.h"
#include "framework/picture.h"
#include "framework/window.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

namespace fw {

// The generated bindings type a layout class's member as the framework type of the same name.
#define FW_BINDABLE(cls)                                                                                               \
    static_assert(std::is_base_of_v<Control, cls> || std::is_same_v<cls, Timer> || std::is_same_v<cls, HTTPSocket>);
FW_LAYOUT_CLASSES(FW_BINDABLE)
#undef FW_BINDABLE

namespace {
PictureLookup pictureLookup = nullptr;
WindowMenus windowMenus;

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
    return a == u"center" ? Align::Center : a == u"right" ? Align::Right : a == u"left" ? Align::Left : Align::Default;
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

// One reader per layout class: the object as its layout entry describes it.
// Where it sits (rect, holder, page) is the window's part, alike for every control.
template <class T>
std::unique_ptr<T> read(Window& window, const QString& name, const QJsonObject& o);

template <>
std::unique_ptr<StaticText> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<StaticText>(window, name);
    c->setFont(fontOf(o));
    c->setAlignment(alignOf(o));
    c->setMultiline(o.value(u"multiline").toBool());
    c->setTextColor(colorOf(o.value(u"textColor"), Color(0x000000)));
    c->setText(o.value(u"text").toString());
    return c;
}

template <>
std::unique_ptr<EditField> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<EditField>(window, name, o.value(u"multiline").toBool());
    c->setFont(fontOf(o));
    c->setAlignment(alignOf(o));
    c->setTextColor(colorOf(o.value(u"textColor"), Color(0x000000)));
    c->setBackColor(colorOf(o.value(u"backColor"), Color(0xFFFFFF)));
    c->setBorder(o.value(u"border").toBool(true));
    c->setReadOnly(o.value(u"readOnly").toBool());
    c->setScrollbarVertical(o.value(u"scrollbar").toBool());
    c->setLimitText(o.value(u"limit").toInt());
    c->setPassword(o.value(u"password").toBool());
    c->setText(o.value(u"text").toString());
    return c;
}

template <>
std::unique_ptr<PushButton> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<PushButton>(window, name);
    c->setFont(fontOf(o));
    c->setCaption(o.value(u"caption").toString());
    c->setDefault(o.value(u"default").toBool());
    return c;
}

template <>
std::unique_ptr<BevelButton> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<BevelButton>(window, name);
    c->setFont(fontOf(o));
    c->setCaption(o.value(u"caption").toString());
    c->setBevel(bevelOf(o));
    return c; // its icon is sized to its rect, once that is set
}

template <>
std::unique_ptr<CheckBox> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<CheckBox>(window, name);
    c->setFont(fontOf(o));
    c->setCaption(o.value(u"caption").toString());
    return c;
}

template <>
std::unique_ptr<Canvas> read(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<Canvas>(window, name);
    c->setBackdrop(pictureOf(o.value(u"backdrop")));
    return c;
}

template <class Shape>
std::unique_ptr<Shape> readShape(Window& window, const QString& name, const QJsonObject& o)
{
    auto c = std::make_unique<Shape>(window, name);
    c->setFillColor(colorOf(o.value(u"fill"), Color(0xFFFFFF)));
    c->setBorderColor(colorOf(o.value(u"border"), Color(0x000000)));
    c->setBorderWidth(o.value(u"borderWidth").toInt(1));
    return c;
}

template <>
std::unique_ptr<RoundRectangle> read(Window& window, const QString& name, const QJsonObject& o)
{
    return readShape<RoundRectangle>(window, name, o);
}

template <>
std::unique_ptr<Rectangle> read(Window& window, const QString& name, const QJsonObject& o)
{
    return readShape<Rectangle>(window, name, o);
}

template <>
std::unique_ptr<TabPanel> read(Window& window, const QString& name, const QJsonObject& o)
{
    // The page names: a list, or one text with a carriage return between names.
    const QJsonValue names = o.value(u"pages");
    QStringList pages = names.isString() ? names.toString().split(u'\r') : QStringList();
    for (const QJsonValue& p : names.toArray())
        pages.append(p.toString());
    return std::make_unique<TabPanel>(window, name, pages);
}

template <>
std::unique_ptr<Timer> read(Window&, const QString& name, const QJsonObject& o)
{
    return std::make_unique<Timer>(name, o.value(u"mode").toInt(), o.value(u"period").toInt());
}

template <>
std::unique_ptr<HTTPSocket> read(Window&, const QString& name, const QJsonObject&)
{
    return std::make_unique<HTTPSocket>(name);
}
} // namespace

void setPictureLookup(PictureLookup lookup) { pictureLookup = lookup; }
void setWindowMenus(WindowMenus menus) { windowMenus = std::move(menus); }

void Window::build()
{
    const QJsonObject layout = readLayout(layout_);
    readFrame(layout);

    using Reader = void (*)(Window& window, const QString& name, const QJsonObject& entry);
    static const QHash<QString, Reader> readers{
#define FW_READER(cls)                                                                                                 \
    {QStringLiteral(#cls), [](Window& window, const QString& name, const QJsonObject& entry) {                         \
         window.adopt(read<cls>(window, name, entry), entry);                                                          \
     }},
        FW_LAYOUT_CLASSES(FW_READER)
#undef FW_READER
    };
    for (const QJsonValue& entry : layout.value(u"controls").toArray()) {
        const QJsonObject o = entry.toObject();
        const QString cls = o.value(u"class").toString();
        const QString name = o.value(u"name").toString();
        if (byName_.contains(name) || timer(name) || socket(name))
            throw RuntimeException(QStringLiteral("Layout \"%1\": two controls named \"%2\"").arg(layout_, name));
        const Reader reader = readers.value(cls);
        if (!reader)
            throw RuntimeException(QStringLiteral("Layout \"%1\": unknown class \"%2\"").arg(layout_, cls));
        reader(*this, name, o);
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

    nameForAssistiveTechnology(layout);

    // "byWindowManager" (or none): where the window manager puts it.
    if (layout.value(u"placement").toString() == u"centreOnScreen")
        centreOnScreen();
}

// The window's own properties: backdrop, menus, title, size and frame.
void Window::readFrame(const QJsonObject& layout)
{
    auto& top = static_cast<QMainWindow&>(*topLevel());
    setBackdrop(pictureOf(layout.value(u"backdrop")));
    if (windowMenus)
        windowMenus(top, layout.value(u"menuBar").toBool());

    setTitle(layout.value(u"title").toString());
    width_ = layout.value(u"width").toInt();
    height_ = layout.value(u"height").toInt();
    content()->setFixedSize(width_, height_);
    if (!layout.value(u"resizable").toBool())
        top.layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A floating window is a utility window that the window manager keeps above the program's others.
    const bool floating = layout.value(u"frame").toString() == u"floating";
    Qt::WindowFlags flags = (floating ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (layout.value(u"closeBox").toBool(true))
        flags |= Qt::WindowCloseButtonHint;
    if (layout.value(u"minimize").toBool(true))
        flags |= Qt::WindowMinimizeButtonHint;
    if (layout.value(u"maximize").toBool())
        flags |= Qt::WindowMaximizeButtonHint;
    top.setWindowFlags(flags);
    // Frame 1, a movable modal window: while it is shown the other windows take
    // no input, yet showing it returns at once, so no handler waits for it.
    if (layout.value(u"frame").toInt() == 1)
        top.setWindowModality(Qt::ApplicationModal);
    setBackColor(colorOf(layout.value(u"backColor"), Color(0xFFFFFF)));
    setHasBackColor(layout.value(u"hasBackColor").toBool());
    layoutVisible_ = layout.value(u"visible").toBool(true);
    // A window that must not take the keyboard from the one the user types in.
    top.setAttribute(Qt::WA_ShowWithoutActivating, !layout.value(u"takesFocus").toBool(true));
}

// What assistive technology calls a field or a picture, which show no words
// of their own to name them: the name the layout gives ("accessibleName"), else
// the text of the label the layout names for it ("label": the label's buddy,
// read afresh each time), else its help tag. Labels and buttons are named by
// their own text.
void Window::nameForAssistiveTechnology(const QJsonObject& layout)
{
    for (const QJsonValue& entry : layout.value(u"controls").toArray()) {
        const QJsonObject o = entry.toObject();
        Control* c = control(o.value(u"name").toString());
        if (!c)
            continue;
        if (o.contains(u"accessibleName")) {
            c->widget()->setAccessibleName(o.value(u"accessibleName").toString());
        } else if (o.contains(u"label")) {
            auto* label = dynamic_cast<StaticText*>(control(o.value(u"label").toString()));
            if (!label)
                throw RuntimeException(QStringLiteral("Layout \"%1\": \"%2\" is labelled by no label")
                                           .arg(layout_, c->name()));
            static_cast<QLabel*>(label->widget())->setBuddy(c->widget());
        } else if ((dynamic_cast<EditField*>(c) || dynamic_cast<Canvas*>(c)) && !c->helpTag().isEmpty()) {
            c->widget()->setAccessibleName(c->widget()->toolTip());
        }
    }
}

// Where a control sits and what it says when the mouse rests on it; the rest is its reader's.
void Window::adopt(std::unique_ptr<Control> made, const QJsonObject& o)
{
    Control* c = made.get();
    const QString& name = c->name();
    const QJsonArray rect = o.value(u"rect").toArray();
    c->left_ = rect.at(0).toInt();
    c->top_ = rect.at(1).toInt();
    c->width_ = rect.at(2).toInt();
    c->height_ = rect.at(3).toInt();
    c->widget()->setGeometry(c->left_, c->top_, c->width_, c->height_);
    c->visible_ = o.value(u"visible").toBool(true);
    c->valueHolder_ = o.value(u"valueHolder").toBool();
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
            throw RuntimeException(
                QStringLiteral("Layout \"%1\": \"%2\" is held by an unknown control").arg(layout_, name));
    }
    c->attach(holder, o.value(u"page").toInt(-1));
    byName_.insert(name, c);
    controls_.push_back(std::move(made));
    FW_MARK(layout_ + QStringLiteral(": ") + name);
}

void Window::adopt(std::unique_ptr<Timer> timer, const QJsonObject&) { timers_.push_back(std::move(timer)); }

void Window::adopt(std::unique_ptr<HTTPSocket> socket, const QJsonObject&) { sockets_.push_back(std::move(socket)); }

} // namespace fw
