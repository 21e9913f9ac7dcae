#pragma once

#include "framework/controls.h"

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

inline QStringList at(const fw::Control& control, QPoint point)
{
    const QPoint global = control.widget()->mapToGlobal(point);
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

inline QStringList clickAt(const fw::Control& control, QPoint point)
{
    return at(control, point) << QStringLiteral("click") << QStringLiteral("1");
}

inline QStringList clickOn(const fw::Control& control) { return clickAt(control, control.widget()->rect().center()); }

} // namespace testing
