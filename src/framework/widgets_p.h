#pragma once

// Qt widgets behind the framework's controls (framework-internal).

#include "framework/color.h"
#include "framework/controls.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPlainTextEdit>
#include <QWidget>

namespace fw {

inline QColor toQColor(Color c) { return QColor::fromRgb(c.rgb); }
QFont toQFont(const Font& font);

// Hands mouse-down, mouse-enter and mouse-exit of a control's widget to its handlers.
class EventRouter final : public QObject {
public:
    static void watch(QWidget* widget, Control* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ShapeWidget final : public QWidget {
public:
    ShapeWidget(RoundRectangle& shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RoundRectangle& shape_;
};

class PictureWidget final : public QWidget {
public:
    explicit PictureWidget(QWidget* parent) : QWidget(parent) {}
    Picture* picture = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A multi-line field that takes nothing from an empty clipboard, selection or
// drag: Qt reads the first format it is handed without checking there is one.
// Every paste (menu, keys, middle button, drop) comes through these two, and
// takes no more text than the field's limit leaves room for.
class PlainTextWidget final : public QPlainTextEdit {
public:
    explicit PlainTextWidget(QWidget* parent) : QPlainTextEdit(parent) {}
    int limit = 0; // characters, as EditField counts them; 0: no limit

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace fw
