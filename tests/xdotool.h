#pragma once

#include "framework/controls.h"

#include <QApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Real key and mouse events through the X server, for the desktop suites.
namespace testing {

// xdotool, run while the program goes on handling its events.
class Xdotool {
public:
    explicit Xdotool(const QStringList& arguments) { process_.start(QStringLiteral("xdotool"), arguments); }
    ~Xdotool()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool finish()
    {
        return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, 20000)
               && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

inline bool xdotool(const QStringList& arguments) { return Xdotool(arguments).finish(); }

// Where a control is on the screen, once its window is there: a window that
// the window manager has not yet placed and mapped takes no click.
inline QStringList at(const fw::Control& control, QPoint point)
{
    if (!QTest::qWaitForWindowExposed(control.widget()->window()))
        qWarning("%s is not on the screen", qPrintable(control.widget()->objectName()));
    const QPoint global = control.widget()->mapToGlobal(point);
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

inline QStringList clickAt(const fw::Control& control, QPoint point)
{
    return at(control, point) << QStringLiteral("click") << QStringLiteral("1");
}

inline QStringList clickOn(const fw::Control& control) { return clickAt(control, control.widget()->rect().center()); }

// The top-level window that the X server sends the keys to, as xdotool finds it.
inline QString keyboardWindow()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLatin1(query.readAllStandardOutput()).trimmed();
}

// Waits, handling events, until keys typed now reach the window: the program
// has it active and the X server gives it the input focus. A window manager
// reports a window active before the program has taken the focus.
inline bool keysGoTo(QWidget* window, int timeout = 10000)
{
    const QString id = QString::number(window->winId());
    const bool ready = QTest::qWaitFor([&] { return window->isActiveWindow() && keyboardWindow() == id; }, timeout);
    if (!ready)
        qWarning("keys do not go to window %s (they go to %s)", qPrintable(id), qPrintable(keyboardWindow()));
    return ready;
}

// Waits until the control holds the keyboard focus of a window that gets the keys.
inline bool focused(const fw::Control& control, int timeout = 10000)
{
    QWidget* widget = control.widget();
    const auto holds = [widget] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    };
    if (!QTest::qWaitFor(holds, timeout)) {
        qWarning("%s never got the focus", qPrintable(widget->objectName()));
        return false;
    }
    return keysGoTo(widget->window(), timeout);
}

// Clicks a field as the user does and types only once the click has given it
// the focus; `keys` are xdotool's own ("key", "ctrl+a", "type", "text").
inline bool clickThenKeys(const fw::Control& field, const QStringList& click, const QStringList& keys)
{
    return xdotool(click) && focused(field) && xdotool(keys);
}

inline bool clickThenKeys(const fw::Control& field, const QStringList& keys)
{
    return clickThenKeys(field, clickOn(field), keys);
}

} // namespace testing
