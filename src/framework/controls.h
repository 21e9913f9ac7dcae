#pragma once

#include "framework/color.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QWidget;
class QAction;

namespace fw {

class Picture;
class Window;

// What a field, a label or a title bar is given to show is bounded, so that a
// text of any size (a 1 MiB answer on one line, say) lays out in a moment:
// each line stops after ShownLineLimit characters and the whole after
// ShownTextLimit, an ellipsis marking what was left out. The control's text
// stays as it was set.
inline constexpr qsizetype ShownLineLimit = 1024;
inline constexpr qsizetype ShownTextLimit = 16 * 1024;
QString shownText(const QString& text);

// A visual control: a child widget of its window's content area, placed in
// window coordinates. Moving a holder moves what it holds; a control is shown
// when it is visible itself, every holder above it is shown and, on a tab
// panel, its page is selected.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }
    Window& window() const { return *window_; }
    Control* holder() const { return holder_; }

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool shown() const; // on screen as far as holders and tab pages go

    const QString& helpTag() const { return helpTag_; }
    void setHelpTag(const QString& tag);

    QWidget* widget() const { return widget_; }

    // Handlers; a mouse-down handler returns true to keep the click from the control.
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

protected:
    Control(Window& window, const QString& name);
    void setWidget(QWidget* widget);
    // A font's first use costs (fontconfig's matching, a face opened and
    // sized) and a text field lays its text out as soon as it is handed one.
    // So what a control shows in a font is handed to its widget once the
    // control is in view: shown, in a window on screen, with some part in the
    // window's area. Until then the latest look waits, and runs when the
    // control comes into view (shown, moved or its window widened).
    void whenInView(std::function<void()> look);

private:
    friend class Window;
    friend class TabPanel;
    friend class EventRouter;
    void moveBy(int dx, int dy);
    void applyShown();
    void applyReach();
    void setCovered(bool covered);
    void applyFocusable();
    void showPendingLook();
    void attach(Control* holder, int page);

    Window* window_;
    QString name_;
    QWidget* widget_ = nullptr;
    Control* holder_ = nullptr;
    int page_ = -1; // page of the tab panel that holds it, or -1
    std::vector<Control*> held_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool reachable_ = true; // some part lies in the window's visible area
    bool covered_ = false;  // wholly under a control shown over it (a cover)
    bool focusable_ = true; // neither: in the Tab order
    bool valueHolder_ = false; // holds a value for the program, never seen
    std::vector<std::pair<QPointer<QWidget>, int>> focusPolicies_; // kept while not focusable
    std::function<void()> pendingLook_;
    QString helpTag_;
};

// Shared text appearance of labels, fields and buttons.
struct Font {
    QString name;   // empty: the platform's default font
    int size = 0;   // 0: the default size
    bool bold = false, italic = false, underline = false;
};

enum class Align { Default, Left, Center, Right };

class StaticText final : public Control {
public:
    StaticText(Window& window, const QString& name);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    bool bold() const { return font_.bold; }
    void setBold(bool on);
    bool italic() const { return font_.italic; }
    void setItalic(bool on);
    bool underline() const { return font_.underline; }
    void setUnderline(bool on);
    void setFont(const Font& font);
    void setAlignment(Align align);
    void setMultiline(bool on);
    // A one-line label whose text is wider than the label is drawn in a
    // smaller size that fits, so its text is seen whole.
    void setShrinkToFit(bool on);

private:
    void applyFont();
    QString text_;
    Color textColor_{0x000000};
    Font font_;
    bool shrinkToFit_ = false;
};

class EditField final : public Control {
public:
    EditField(Window& window, const QString& name, bool multiline);
    QString text() const;
    // Raises the text-change event, also when the text is the same.
    void setText(const QString& text);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    Color backColor() const { return backColor_; }
    void setBackColor(Color color);
    bool italic() const { return font_.italic; }
    void setItalic(bool on);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // The most characters the user can type or paste; 0: no limit.
    int limitText() const { return limit_; }
    void setLimitText(int characters);
    bool password() const { return password_; }
    void setPassword(bool masked);
    void setFont(const Font& font);
    void setAlignment(Align align);
    void setBorder(bool on);
    void setScrollbarVertical(bool on);
    bool multiline() const { return multiline_; }

    std::function<void()> onTextChange;

private:
    void applyLook();
    void showLook();
    void keepToLimit();
    void userEdited();
    bool multiline_;
    bool assigning_ = false;
    QString text_; // multi-line fields keep the text exactly as assigned
    bool textShown_ = true; // multi-line fields: the widget holds text_
    Color textColor_{0x000000};
    Color backColor_{0xFFFFFF};
    Font font_;
    bool readOnly_ = false;
    bool password_ = false;
    int limit_ = 0;
};

class PushButton final : public Control {
public:
    PushButton(Window& window, const QString& name);
    QString caption() const;
    void setCaption(const QString& caption);
    bool bold() const;
    void setBold(bool on);
    void setFont(const Font& font);
    bool isDefault() const;
    void setDefault(bool on);
    bool enabled() const;
    void setEnabled(bool on);
    // Runs the action handler at once and to its end.
    void Push();

    std::function<void()> onAction;
};

// How a bevel button's face is drawn.
enum class Bevel {
    Standard,       // the style's tool button: frame, icon beside the caption
    None,           // no frame: the icon, scaled to fit, is the whole button
    RoundedPicture, // rounded corners; the icon at its own size, centred, behind the caption
};

class BevelButton final : public Control {
public:
    BevelButton(Window& window, const QString& name);
    QString caption() const;
    void setCaption(const QString& caption);
    Picture* icon() const { return icon_; }
    void setIcon(Picture* picture);
    Bevel bevel() const { return bevel_; }
    void setBevel(Bevel bevel);
    void setFont(const Font& font);
    void Push();

    std::function<void()> onAction;

private:
    friend class BevelWidget;
    Picture* icon_ = nullptr;
    Bevel bevel_ = Bevel::Standard;
};

class CheckBox final : public Control {
public:
    CheckBox(Window& window, const QString& name);
    QString caption() const;
    void setCaption(const QString& caption);
    bool value() const;
    // A change of the value, by the user or by code, raises the action event.
    void setValue(bool checked);
    void setFont(const Font& font);

    std::function<void()> onAction;
};

class Canvas final : public Control {
public:
    Canvas(Window& window, const QString& name);
    Picture* backdrop() const { return backdrop_; }
    void setBackdrop(Picture* picture);

private:
    Picture* backdrop_ = nullptr;
};

class RoundRectangle : public Control {
public:
    RoundRectangle(Window& window, const QString& name, int ovalWidth = 16, int ovalHeight = 16);
    Color fillColor() const { return fill_; }
    void setFillColor(Color color);
    Color borderColor() const { return border_; }
    void setBorderColor(Color color);
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int width);
    void setOval(int width, int height);

private:
    friend class ShapeWidget;
    Color fill_{0xFFFFFF};
    Color border_{0x000000};
    int borderWidth_ = 1;
    int ovalWidth_, ovalHeight_;
};

class Rectangle final : public RoundRectangle {
public:
    Rectangle(Window& window, const QString& name) : RoundRectangle(window, name, 0, 0) {}
};

class TabPanel final : public Control {
public:
    TabPanel(Window& window, const QString& name, const QStringList& pages);
    int value() const;
    void setValue(int page);
    int pageCount() const;
};

// An item of the window's toolbar.
class ToolItem {
public:
    ToolItem(Window& window, const QString& name);
    ToolItem(const ToolItem&) = delete;
    ToolItem& operator=(const ToolItem&) = delete;
    const QString& name() const { return name_; }
    QString caption() const;
    void setCaption(const QString& caption);
    QString helpTag() const;
    void setHelpTag(const QString& tag);
    Picture* image() const { return image_; }
    void setImage(Picture* picture);
    bool enabled() const;
    void setEnabled(bool on);
    void Push();
    QAction* action() const { return action_; }

    std::function<void()> onAction;

private:
    QString name_;
    QAction* action_;
    Picture* image_ = nullptr;
};

} // namespace fw
