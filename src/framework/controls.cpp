/*
 * Each control wraps one Qt widget in its window's content area and keeps its own geometry and
 * state. A shared event filter turns mouse presses, enter, leave and show events on those widgets
 * into the control's handlers. Whether a control is shown follows from its own flag, its chain of
 * holders and, for tab pages, the selected page. A control wholly outside the window is hidden and
 * taken out of the focus chain. Font and text work that costs layout time is queued as a pending
 * look, which runs once the widget is reachable and visible. Multi-line fields keep their
 * character limit themselves, both on paste and after each edit.
 */
#include "framework/controls.h"

#include "framework/dispatch.h"
#include "framework/picture.h"
#include "framework/text.h"
#include "framework/widgets_p.h"
#include "framework/window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace fw {

namespace {
constexpr int defaultTextSize = 13;
constexpr const char* controlProperty = "fwControl";

// Layout texts separate lines with CR; Qt draws LF. What a field is given to
// show is bounded (see shownText()), whatever its text holds.
QString forDisplay(const QString& text)
{
    QString shown = shownText(text);
    // CR LF is replaced before lone CR; the other order would turn each CR LF into two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

Qt::Alignment toQt(Align align, Qt::Alignment vertical)
{
    switch (align) {
    case Align::Center: return Qt::AlignHCenter | vertical;
    case Align::Right: return Qt::AlignRight | vertical;
    default: return Qt::AlignLeft | vertical;
    }
}
} // namespace

QString shownText(const QString& text)
{
    // A text no longer than one line's limit cannot hold an over-long line, so it is returned
    // unchanged.
    if (text.size() <= ShownLineLimit)
        return text;
    QString shown;
    qsizetype line = 0; // characters of the current line so far
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The check comes before the copy, so the result holds at most ShownTextLimit characters
        // plus one ellipsis.
        if (shown.size() >= ShownTextLimit) {
            shown += u'\u2026';
            break;
        }
        if (c == u'\r' || c == u'\n') {
            // If the limit were 3, "abcdef\nx" would become "abc…\nx": the 'd' passes the limit,
            // so the ellipsis goes in, 'e' and 'f' are skipped and the line break resets the
            // count.
            line = 0;
        } else if (++line > ShownLineLimit) {
            // The rest of this line is left out.
            shown += u'\u2026';
            // This stops just before the next CR or LF, so the loop's ++i lands on the break,
            // which is copied and resets the count.
            while (i + 1 < text.size() && text[i + 1] != u'\r' && text[i + 1] != u'\n')
                ++i;
            line = 0;
            continue;
        }
        shown += c;
    }
    return shown;
}

QFont toQFont(const Font& font)
{
    // Starts from the application font: an empty name or "System" keeps its family, and a size of
    // 0 or less becomes 13 px.
    QFont f = QApplication::font();
    if (!font.name.isEmpty() && font.name != u"System")
        f.setFamily(font.name);
    f.setPixelSize(font.size > 0 ? font.size : defaultTextSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

// --- event routing ---------------------------------------------------------

void EventRouter::watch(QWidget* widget, Control* control)
{
    // One filter object serves every watched widget; the control travels as a dynamic property so
    // the filter can find it.
    static EventRouter router;
    widget->setProperty(controlProperty, QVariant::fromValue(static_cast<void*>(control)));
    widget->installEventFilter(&router);
}

bool EventRouter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Only these four event types are routed; every other event goes on to the widget untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::Enter && type != QEvent::Leave && type != QEvent::Show)
        return false;
    auto* control = static_cast<Control*>(watched->property(controlProperty).value<void*>());
    if (!control)
        return false;
    if (type == QEvent::Show) {
        // A Show event gives a queued look its chance, since showPendingLook needs the widget
        // visible.
        control->showPendingLook();
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        if (!control->onMouseDown)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        bool keep = false;
        // keep stays false unless the handler ran and returned true, and only true keeps the press
        // from the widget.
        dispatch([&] { keep = control->onMouseDown(at.x(), at.y()); });
        return keep;
    }
    const auto& handler = type == QEvent::Enter ? control->onMouseEnter : control->onMouseExit;
    if (handler)
        dispatch(handler);
    return false;
}

// --- Control ---------------------------------------------------------------

Control::Control(Window& window, const QString& name) : window_(&window), name_(name) {}

Control::~Control() = default; // the widget belongs to the window's content area

void Control::setWidget(QWidget* widget)
{
    widget_ = widget;
    widget_->setObjectName(name_);
    // Geometry stored by earlier setters is applied before the widget is registered with the
    // router.
    widget_->setGeometry(left_, top_, width_, height_);
    EventRouter::watch(widget_, this);
}

void Control::attach(Control* holder, int page)
{
    // A holder records its held controls so that moves and visibility changes reach them; a
    // negative page ties the control to no tab page.
    holder_ = holder;
    page_ = page;
    if (holder_)
        holder_->held_.push_back(this);
    applyShown();
    applyReach();
}

void Control::setLeft(int left)
{
    // Moves go through moveBy so held controls follow by the same offset; covers are then
    // recomputed.
    moveBy(left - left_, 0);
    window_->applyCovers();
}

void Control::setTop(int top)
{
    moveBy(0, top - top_);
    window_->applyCovers();
}

void Control::setWidth(int width)
{
    width_ = width;
    widget_->resize(width_, height_);
    applyReach();
    window_->applyCovers();
}

void Control::setHeight(int height)
{
    height_ = height;
    widget_->resize(width_, height_);
    applyReach();
    window_->applyCovers();
}

void Control::moveBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    left_ += dx;
    top_ += dy;
    widget_->move(left_, top_);
    applyReach();
    // Held controls move by the same offset, recursively, keeping their place relative to this
    // control.
    for (Control* c : held_)
        c->moveBy(dx, dy);
}

void Control::setVisible(bool visible)
{
    visible_ = visible;
    window_->keepingFocus([this] { applyShown(); });
    window_->applyCovers();
}

bool Control::shown() const
{
    if (!visible_)
        return false;
    if (!holder_)
        return true;
    // A page of 0 or more treats the holder as a TabPanel: the control shows only on that selected
    // page, and then only if the holder itself is shown, up the chain.
    if (page_ >= 0 && static_cast<const TabPanel*>(holder_)->value() != page_)
        return false;
    return holder_->shown();
}

// Out of view, a control's widget is hidden: nothing of it could be seen, and
// so assistive technology does not report it as showing.
void Control::applyShown()
{
    // Besides being shown, the widget needs to be reachable and not a value holder to be visible.
    widget_->setVisible(shown() && reachable_ && !valueHolder_);
    for (Control* c : held_)
        c->applyShown();
}

// A control wholly outside the window's visible area only holds a value for
// the program: Tab passes it by, it cannot take the focus, and it is out of view.
void Control::applyReach()
{
    const QRect area(0, 0, window_->width(), window_->height());
    // QRect::intersects needs a shared pixel: in a 400 px wide window a control at left 400 is
    // unreachable, as is a control of zero width or height.
    const bool reachable = QRect(left_, top_, width_, height_).intersects(area);
    if (reachable == reachable_)
        return;
    reachable_ = reachable;
    applyFocusable();
    widget_->setVisible(shown() && reachable_ && !valueHolder_);
    // Becoming reachable may let a queued look run.
    showPendingLook();
}

void Control::setCovered(bool covered)
{
    if (covered == covered_)
        return;
    covered_ = covered;
    applyFocusable();
}

// A control out of reach or under a cover is out of the Tab order and gives up
// the focus; it takes both back, as it was, when it is reached again.
void Control::applyFocusable()
{
    const bool focusable = reachable_ && !covered_;
    if (focusable == focusable_)
        return;
    focusable_ = focusable;
    if (focusable) {
        // Policies recorded on losing focusability are given back; null entries are skipped.
        for (const auto& [w, policy] : focusPolicies_)
            if (w)
                w->setFocusPolicy(Qt::FocusPolicy(policy));
        focusPolicies_.clear();
        return;
    }
    // The control's widget and all its child widgets that take focus are recorded, then set to
    // NoFocus.
    QList<QWidget*> parts = widget_->findChildren<QWidget*>();
    parts.prepend(widget_);
    for (QWidget* w : parts) {
        if (w->focusPolicy() != Qt::NoFocus) {
            focusPolicies_.emplace_back(w, w->focusPolicy());
            w->setFocusPolicy(Qt::NoFocus);
        }
    }
    QWidget* focus = window_->topLevel()->focusWidget();
    // Focus inside the control is cleared, so keys no longer go to a control that is out of reach
    // or covered.
    if (focus && (focus == widget_ || widget_->isAncestorOf(focus)))
        focus->clearFocus();
}

void Control::whenInView(std::function<void()> look)
{
    // A new look replaces any look still pending; only the latest runs.
    pendingLook_ = std::move(look);
    showPendingLook();
}

void Control::showPendingLook()
{
    if (!pendingLook_ || !reachable_ || !widget_->isVisible())
        return;
    // The look is taken out and cleared before it runs, so it runs once, and a look it queues is
    // not wiped.
    const std::function<void()> look = std::move(pendingLook_);
    pendingLook_ = nullptr;
    look();
}

void Control::setHelpTag(const QString& tag)
{
    helpTag_ = tag;
    // The tooltip takes the display form, so its CR line breaks show as line breaks.
    widget_->setToolTip(forDisplay(tag));
}

// --- StaticText --------------------------------------------------------------

StaticText::StaticText(Window& window, const QString& name) : Control(window, name)
{
    auto* label = new QLabel(window.content());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label);
    applyFont();
    setTextColor(textColor_);
}

void StaticText::setText(const QString& text)
{
    text_ = text;
    static_cast<QLabel*>(widget())->setText(forDisplay(text));
    // Shrinking depends on the text's width, so the font is worked out again.
    if (shrinkToFit_)
        applyFont();
}

void StaticText::setTextColor(Color color)
{
    textColor_ = color;
    QPalette p = widget()->palette();
    p.setColor(QPalette::WindowText, toQColor(color));
    widget()->setPalette(p);
}

void StaticText::setBold(bool on) { font_.bold = on; applyFont(); }
void StaticText::setItalic(bool on) { font_.italic = on; applyFont(); }
void StaticText::setUnderline(bool on) { font_.underline = on; applyFont(); }
void StaticText::setFont(const Font& font) { font_ = font; applyFont(); }
void StaticText::setShrinkToFit(bool on)
{
    shrinkToFit_ = on;
    applyFont();
}

void StaticText::applyFont()
{
    whenInView([this] {
        QFont font = toQFont(font_);
        if (shrinkToFit_ && width() > 0) {
            const int wide = QFontMetrics(font).horizontalAdvance(forDisplay(text_));
            // A 13 px font with text 300 px wide in a 150 px label becomes 13 * 150 / 300 = 6 px,
            // and never less than 1 px.
            if (wide > width())
                font.setPixelSize(std::max(1, font.pixelSize() * width() / wide));
        }
        widget()->setFont(font);
    });
}

void StaticText::setAlignment(Align align)
{
    static_cast<QLabel*>(widget())->setAlignment(toQt(align, Qt::AlignTop));
}

void StaticText::setMultiline(bool on) { static_cast<QLabel*>(widget())->setWordWrap(on); }

// --- EditField ---------------------------------------------------------------

namespace {
// Clipboard data with no formats at all is refused, both when the field is asked and when it
// pastes.
bool holdsSomething(const QMimeData* source) { return source && !source->formats().isEmpty(); }

// The start of a pasted text that adds at most `room` characters to a field,
// counted as the field counts them: a CR LF and a surrogate pair are one each.
QString fittingStart(const QString& text, qsizetype room)
{
    qsizetype end = 0;
    // Room 2 over "a\r\nb" takes 'a' and then CR LF as one, so "a\r\n" is kept.
    for (qsizetype n = 0; n < room && end < text.size(); ++n) {
        const bool pair = end + 1 < text.size()
                          && ((text[end] == u'\r' && text[end + 1] == u'\n')
                              || (text[end].isHighSurrogate() && text[end + 1].isLowSurrogate()));
        end += pair ? 2 : 1;
    }
    return text.left(end);
}
} // namespace

bool PlainTextWidget::canInsertFromMimeData(const QMimeData* source) const
{
    return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

// Only what fits goes in: Qt lays out all it is handed before the field can
// cut it back, and a megabyte on one line holds the window for a minute.
void PlainTextWidget::insertFromMimeData(const QMimeData* source)
{
    if (!holdsSomething(source))
        return;
    // With no limit, or content that is not text, the default insertion applies.
    if (limit <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // kept counts what survives the paste, which replaces the selection: with limit 10, 8
    // characters and 3 selected, kept is 5 and room is 5.
    const qsizetype kept = text::len(toPlainText()) - text::len(textCursor().selectedText());
    QMimeData fitting;
    fitting.setText(fittingStart(source->text(), std::max<qsizetype>(0, limit - kept)));
    QPlainTextEdit::insertFromMimeData(&fitting);
}

EditField::EditField(Window& window, const QString& name, bool multiline)
    : Control(window, name), multiline_(multiline)
{
    if (multiline_) {
        auto* edit = new PlainTextWidget(window.content());
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // assigning_ marks text set by the program, so it is not taken as a user edit and does not
        // run keepToLimit again.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
            if (assigning_)
                return;
            keepToLimit();
            userEdited();
        });
        setWidget(edit);
        // The viewport is watched too, since a plain text edit's mouse presses reach its viewport.
        EventRouter::watch(edit->viewport(), this);
    } else {
        auto* edit = new QLineEdit(window.content());
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { userEdited(); });
        setWidget(edit);
    }
    widget()->setAutoFillBackground(true);
    applyLook();
}

QString EditField::text() const
{
    // A multi-line field's text comes from text_, which may not be in the widget yet.
    return multiline_ ? text_ : static_cast<QLineEdit*>(widget())->text();
}

void EditField::setText(const QString& text)
{
    if (multiline_) {
        text_ = text;
        // textShown_ false makes the next showLook replace the widget's text, which happens only
        // once the field is in view.
        textShown_ = false;
        whenInView([this] { showLook(); });
    } else {
        assigning_ = true;
        static_cast<QLineEdit*>(widget())->setText(text);
        assigning_ = false;
    }
    // Text set by the program calls onTextChange directly; user edits go through dispatch.
    if (onTextChange)
        onTextChange();
}

// A multi-line field has no length limit of its own: what the user typed or
// pasted is cut back from the end of the inserted part until the text fits.
void EditField::keepToLimit()
{
    auto* edit = static_cast<QPlainTextEdit*>(widget());
    const QString now = edit->toPlainText();
    // A limit of 0 or less means no limit.
    qsizetype excess = text::len(now) - limit_;
    if (limit_ <= 0 || excess <= 0)
        return;
    // The widget holds the display form of text_, so that form is the one compared.
    const QString before = forDisplay(text_);
    // The inserted part lies between what the texts before and after share at both ends.
    qsizetype head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head])
        ++head;
    qsizetype tail = 0;
    // tail is bounded so that it never overlaps the part matched by head.
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const qsizetype end = now.size() - tail;
    qsizetype from = end;
    // Before "abc", now "abXYZc" and limit 4 give excess 2, head 2, tail 1 and end 5, so from
    // moves to 3 and "YZ" is removed, leaving "abXc"; a surrogate pair counts as one step.
    for (; excess > 0 && from > head; --excess)
        from -= from - 2 >= head && now[from - 1].isLowSurrogate() && now[from - 2].isHighSurrogate() ? 2 : 1;
    QTextCursor cursor(edit->document());
    cursor.setPosition(int(from));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    assigning_ = true;
    // The removal sets off textChanged again; assigning_ keeps that from being handled as an edit.
    cursor.removeSelectedText();
    assigning_ = false;
}

void EditField::userEdited()
{
    if (multiline_)
        text_ = static_cast<QPlainTextEdit*>(widget())->toPlainText();
    if (onTextChange)
        dispatch(onTextChange);
}

void EditField::setTextColor(Color color) { textColor_ = color; applyLook(); }
void EditField::setBackColor(Color color) { backColor_ = color; applyLook(); }
void EditField::setItalic(bool on) { font_.italic = on; applyLook(); }
void EditField::setFont(const Font& font) { font_ = font; applyLook(); }

void EditField::applyLook()
{
    QPalette p = widget()->palette();
    p.setColor(QPalette::Text, toQColor(textColor_));
    // Base and Window both take the background colour, so the auto-filled area and the edit area
    // match.
    p.setColor(QPalette::Base, toQColor(backColor_));
    p.setColor(QPalette::Window, toQColor(backColor_));
    widget()->setPalette(p);
    whenInView([this] { showLook(); });
}

void EditField::showLook()
{
    // The font is set on each look, while the text is only set once after each setText.
    widget()->setFont(toQFont(font_));
    if (textShown_)
        return;
    assigning_ = true;
    static_cast<QPlainTextEdit*>(widget())->setPlainText(forDisplay(text_));
    assigning_ = false;
    textShown_ = true;
}

void EditField::setReadOnly(bool on)
{
    readOnly_ = on;
    if (multiline_)
        static_cast<QPlainTextEdit*>(widget())->setReadOnly(on);
    else
        static_cast<QLineEdit*>(widget())->setReadOnly(on);
}

void EditField::setLimitText(int characters)
{
    limit_ = characters; // multi-line fields: keepToLimit(), and pastes cut before they go in
    if (multiline_)
        static_cast<PlainTextWidget*>(widget())->limit = characters;
    else
        static_cast<QLineEdit*>(widget())->setMaxLength(characters > 0 ? characters : 32767);
}

void EditField::setPassword(bool masked)
{
    password_ = masked;
    // Only single-line fields mask their text, though the flag is kept for both kinds.
    if (!multiline_)
        static_cast<QLineEdit*>(widget())->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void EditField::setAlignment(Align align)
{
    if (multiline_) {
        auto* edit = static_cast<QPlainTextEdit*>(widget());
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(toQt(align, {}));
        edit->document()->setDefaultTextOption(option);
    } else {
        static_cast<QLineEdit*>(widget())->setAlignment(toQt(align, Qt::AlignVCenter));
    }
}

void EditField::setBorder(bool on)
{
    if (multiline_)
        static_cast<QPlainTextEdit*>(widget())->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    else
        static_cast<QLineEdit*>(widget())->setFrame(on);
}

void EditField::setScrollbarVertical(bool on)
{
    if (multiline_)
        static_cast<QPlainTextEdit*>(widget())->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
}

// --- PushButton --------------------------------------------------------------

PushButton::PushButton(Window& window, const QString& name) : Control(window, name)
{
    auto* button = new QPushButton(window.content());
    // With autoDefault off, a button does not become the default just by taking the focus.
    button->setAutoDefault(false);
    button->setFont(toQFont({}));
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (onAction)
            dispatch(onAction);
    });
    setWidget(button);
}

QString PushButton::caption() const { return static_cast<QPushButton*>(widget())->text(); }
void PushButton::setCaption(const QString& caption) { static_cast<QPushButton*>(widget())->setText(caption); }
bool PushButton::bold() const { return widget()->font().bold(); }

void PushButton::setBold(bool on)
{
    QFont f = widget()->font();
    f.setBold(on);
    widget()->setFont(f);
}

void PushButton::setFont(const Font& font) { widget()->setFont(toQFont(font)); }
bool PushButton::isDefault() const { return static_cast<QPushButton*>(widget())->isDefault(); }
void PushButton::setDefault(bool on) { static_cast<QPushButton*>(widget())->setDefault(on); }
bool PushButton::enabled() const { return widget()->isEnabled(); }
void PushButton::setEnabled(bool on) { widget()->setEnabled(on); }

void PushButton::Push()
{
    // Push runs the action directly, while a click goes through dispatch.
    if (onAction)
        onAction();
}

// --- BevelButton ---------------------------------------------------------------

// A tool button that draws the faces the style has none of.
class BevelWidget final : public QToolButton {
public:
    BevelWidget(BevelButton& button, QWidget* parent) : QToolButton(parent), button_(button) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const Bevel bevel = button_.bevel_;
        Picture* icon = button_.icon_;
        // Standard uses the style. A rounded picture fills a rounded face, centres the icon at its
        // own size and then the caption. Other bevels draw only the icon, scaled to fit and
        // keeping its shape.
        if (bevel == Bevel::Standard) {
            QToolButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The half-pixel inset puts 1 px antialiased lines on pixel centres.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (bevel == Bevel::RoundedPicture) {
            QPainterPath face;
            face.addRoundedRect(box, 8, 8);
            painter.setClipPath(face);
            painter.fillRect(rect(), palette().button());
            if (icon) {
                icon->drawAt(painter, (width() - icon->width()) / 2, (height() - icon->height()) / 2);
            }
            painter.setFont(font());
            painter.setPen(palette().buttonText().color());
            painter.drawText(rect(), Qt::AlignCenter, text());
        } else if (icon) {
            const QPixmap scaled =
                icon->pixmap().scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
        }
        // Pressed darkens the face and hover lightens it, both drawn over the content and inside
        // the clip.
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 70));
        else if (underMouse())
            painter.fillRect(rect(), QColor(255, 255, 255, 40));
        if (bevel == Bevel::RoundedPicture) {
            // Clipping is turned off first, so the border is not cut by the face's own clip path.
            painter.setClipping(false);
            painter.setPen(palette().mid().color());
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 8, 8);
        }
        if (hasFocus()) {
            painter.setClipping(false);
            painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(1, 1, -1, -1));
        }
    }

private:
    BevelButton& button_;
};

BevelButton::BevelButton(Window& window, const QString& name) : Control(window, name)
{
    auto* button = new BevelWidget(*this, window.content());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(toQFont({}));
    QObject::connect(button, &QToolButton::clicked, button, [this] {
        if (onAction)
            dispatch(onAction);
    });
    setWidget(button);
}

QString BevelButton::caption() const { return static_cast<QToolButton*>(widget())->text(); }

void BevelButton::setCaption(const QString& caption)
{
    auto* button = static_cast<QToolButton*>(widget());
    button->setText(caption);
    // An empty caption shows the icon alone.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void BevelButton::setIcon(Picture* picture)
{
    icon_ = picture;
    auto* button = static_cast<QToolButton*>(widget());
    button->setIcon(picture ? QIcon(picture->pixmap()) : QIcon());
    // The icon fits the height less 6 px: a 30 px high button shows it at 24 by 24.
    button->setIconSize(QSize(height() - 6, height() - 6));
}

void BevelButton::setBevel(Bevel bevel)
{
    bevel_ = bevel;
    // Hover events are only needed where this class draws the hover overlay itself.
    widget()->setAttribute(Qt::WA_Hover, bevel != Bevel::Standard);
    widget()->update();
}

void BevelButton::setFont(const Font& font) { widget()->setFont(toQFont(font)); }

void BevelButton::Push()
{
    if (onAction)
        onAction();
}

// --- CheckBox ------------------------------------------------------------------

CheckBox::CheckBox(Window& window, const QString& name) : Control(window, name)
{
    auto* box = new QCheckBox(window.content());
    box->setFont(toQFont({}));
    QObject::connect(box, &QCheckBox::clicked, box, [this] {
        if (onAction)
            dispatch(onAction);
    });
    setWidget(box);
}

QString CheckBox::caption() const { return static_cast<QCheckBox*>(widget())->text(); }
void CheckBox::setCaption(const QString& caption) { static_cast<QCheckBox*>(widget())->setText(caption); }
bool CheckBox::value() const { return static_cast<QCheckBox*>(widget())->isChecked(); }

void CheckBox::setValue(bool checked)
{
    // An unchanged value does nothing; a change calls onAction directly, while a click dispatches
    // it.
    if (checked == value())
        return;
    static_cast<QCheckBox*>(widget())->setChecked(checked);
    if (onAction)
        onAction();
}

void CheckBox::setFont(const Font& font) { widget()->setFont(toQFont(font)); }

// --- Canvas ----------------------------------------------------------------------

void PictureWidget::paintEvent(QPaintEvent*)
{
    // With no picture nothing is painted.
    if (!picture)
        return;
    QPainter painter(this);
    picture->drawAt(painter, 0, 0);
}

Canvas::Canvas(Window& window, const QString& name) : Control(window, name)
{
    setWidget(new PictureWidget(window.content()));
}

void Canvas::setBackdrop(Picture* picture)
{
    backdrop_ = picture;
    static_cast<PictureWidget*>(widget())->picture = picture;
    widget()->update();
}

// --- RoundRectangle and Rectangle -------------------------------------------------

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Antialiasing is only needed for rounded corners.
    painter.setRenderHint(QPainter::Antialiasing, shape_.ovalWidth_ > 0);
    // The pen is centred on the box edge, so an inset of half the border keeps it inside the
    // widget: a 4 px border gives a 2 px inset.
    const qreal inset = shape_.borderWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(shape_.borderWidth_ > 0 ? QPen(toQColor(shape_.border_), shape_.borderWidth_) : Qt::NoPen);
    painter.setBrush(toQColor(shape_.fill_));
    // Radii are half the oval sizes: an oval of 20 by 10 gives radii of 10 and 5.
    painter.drawRoundedRect(box, shape_.ovalWidth_ / 2.0, shape_.ovalHeight_ / 2.0);
}

RoundRectangle::RoundRectangle(Window& window, const QString& name, int ovalWidth, int ovalHeight)
    : Control(window, name), ovalWidth_(ovalWidth), ovalHeight_(ovalHeight)
{
    setWidget(new ShapeWidget(*this, window.content()));
}

void RoundRectangle::setFillColor(Color color) { fill_ = color; widget()->update(); }
void RoundRectangle::setBorderColor(Color color) { border_ = color; widget()->update(); }
void RoundRectangle::setBorderWidth(int width) { borderWidth_ = width; widget()->update(); }

void RoundRectangle::setOval(int width, int height)
{
    ovalWidth_ = width;
    ovalHeight_ = height;
    widget()->update();
}

// --- TabPanel ------------------------------------------------------------------------

namespace {
class TabWidget final : public QWidget {
public:
    // Without expanding, tabs keep their natural width and can be centred.
    explicit TabWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) { bar->setExpanding(false); }
    QTabBar* bar;

protected:
    // Tabs sit centred above the page, leaving the panel's top corners free.
    void resizeEvent(QResizeEvent*) override { placeBar(); }
    bool event(QEvent* e) override
    {
        // A layout request follows changes to the bar's size hint, so the bar is placed again.
        if (e->type() == QEvent::LayoutRequest)
            placeBar();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        // The frame starts one pixel above the bar's bottom, so the bar overlaps the frame's top
        // edge.
        frame.rect = rect().adjusted(0, bar->sizeHint().height() - 1, 0, 0);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

private:
    void placeBar()
    {
        const QSize hint = bar->sizeHint();
        const int w = qMin(hint.width(), width());
        // A 300 px panel with a 200 px bar puts the bar at x 50; a narrower panel squeezes the bar
        // to the panel's width.
        bar->setGeometry((width() - w) / 2, 0, w, hint.height());
    }
};
} // namespace

TabPanel::TabPanel(Window& window, const QString& name, const QStringList& pages) : Control(window, name)
{
    auto* tabs = new TabWidget(window.content());
    for (const QString& page : pages)
        tabs->bar->addTab(page);
    QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs, [this] {
        // shown() reads the selected page, so held controls are shown or hidden again, and covers
        // follow.
        applyShown();
        this->window().applyCovers();
    });
    setWidget(tabs);
}

int TabPanel::value() const { return static_cast<TabWidget*>(widget())->bar->currentIndex(); }
void TabPanel::setValue(int page) { static_cast<TabWidget*>(widget())->bar->setCurrentIndex(page); }
int TabPanel::pageCount() const { return static_cast<TabWidget*>(widget())->bar->count(); }

// --- ToolItem ----------------------------------------------------------------------------

ToolItem::ToolItem(Window& window, const QString& name) : name_(name), action_(new QAction(window.toolBar()))
{
    // The action belongs to the window's tool bar; a trigger dispatches onAction, while Push calls
    // it directly.
    action_->setObjectName(name);
    window.toolBar()->addAction(action_);
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        if (onAction)
            dispatch(onAction);
    });
}

QString ToolItem::caption() const { return action_->text(); }
void ToolItem::setCaption(const QString& caption) { action_->setText(caption); }
QString ToolItem::helpTag() const { return action_->toolTip(); }
void ToolItem::setHelpTag(const QString& tag) { action_->setToolTip(tag); }

void ToolItem::setImage(Picture* picture)
{
    image_ = picture;
    action_->setIcon(picture ? QIcon(picture->pixmap()) : QIcon());
}

bool ToolItem::enabled() const { return action_->isEnabled(); }
void ToolItem::setEnabled(bool on) { action_->setEnabled(on); }

void ToolItem::Push()
{
    if (onAction)
        onAction();
}

} // namespace fw
