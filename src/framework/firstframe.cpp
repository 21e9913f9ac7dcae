#include "framework/firstframe.h"

#include "framework/window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace fw::firstframe {

namespace {

// Without a paint (a window manager that never maps the window), the work waits
// no longer than this.
constexpr int longestWait = 1000;

bool done = false;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

void runWaiting();

// Watches the whole application for the first paint of a window.
class Watcher final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            // Zero time-out: runs once the whole paint pass, with its flush, is over.
            QTimer::singleShot(0, qApp, runWaiting);
        }
        return false;
    }
};

Watcher* watcher = nullptr;

void runWaiting()
{
    if (done)
        return;
    done = true;
    if (watcher) {
        qApp->removeEventFilter(watcher);
        watcher->deleteLater();
        watcher = nullptr;
    }
    // Work run here may ask for more: it runs at once, after the work already
    // waiting.
    for (size_t i = 0; i < waiting.size(); ++i) {
        auto [context, work] = std::move(waiting[i]);
        if (context)
            work();
    }
    waiting.clear();
}

bool windowOnItsWay()
{
    for (Window* w : registry::windows())
        if (w->visible() && !w->minimized() && !w->closed())
            return true;
    return false;
}

// Once the handlers that asked are over, the screen shows what they did: with
// no window painting there, nothing waits.
void checkScreen()
{
    if (done)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            return;
    runWaiting();
}

} // namespace

bool passed() { return done; }

void later(QObject* context, std::function<void()> work)
{
    if (done || !qApp || (waiting.empty() && !windowOnItsWay())) {
        work();
        return;
    }
    if (waiting.empty()) {
        watcher = new Watcher;
        qApp->installEventFilter(watcher);
        QTimer::singleShot(0, qApp, checkScreen);
        QTimer::singleShot(longestWait, qApp, runWaiting);
    }
    waiting.emplace_back(context, std::move(work));
}

} // namespace fw::firstframe
