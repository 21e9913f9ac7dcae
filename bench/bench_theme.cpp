// One colour theme applied to the open calculator window through its button
// in the preferences window: "handler" times the button's handler alone,
// "painted" also lets Qt repaint what changed, as the event loop would after
// the click. Before each round another theme is put on the window
// (untimed), so every timed round changes its colours. "rounds_hidden" counts
// the rounds in which the window itself was hidden or shown: it should be 0.
// On X11 with a window manager the untimed set-up of each round is slow, so
// keep the runs short: tests/desktop.sh bench/bench_theme --benchmark_min_time=0.2
#include "windows/maincalc.h"
#include "benchprogram.h"
#include "framework/dispatch.h"
#include "windows/prefswindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

maincalc* window = nullptr;

class VisibilityCounter final : public QObject {
public:
    explicit VisibilityCounter(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    ~VisibilityCounter() override { widget_->removeEventFilter(this); }
    int hides = 0, shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        hides += event->type() == QEvent::Hide;
        shows += event->type() == QEvent::Show;
        return false;
    }

private:
    QWidget* widget_;
};

using Button = const char*; // a theme button, by its name in the layout

// As a click does: the handler runs as one, and the screen follows when it returns.
void push(Button button)
{
    fw::dispatch([button] {
        dynamic_cast<fw::PushButton&>(*fw::ref<prefswindow>().control(QString::fromLatin1(button))).Push();
    });
}

void apply(benchmark::State& state, Button before, Button theme, bool painted)
{
    VisibilityCounter counter(window->topLevel());
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        push(before);
        // A closed preferences window is made again, hidden, as the toolbar's items leave it.
        fw::dispatch([] { fw::ref<prefswindow>().Hide(); });
        QCoreApplication::processEvents();
        counter.hides = counter.shows = 0;
        state.ResumeTiming();

        push(theme);
        if (painted)
            QCoreApplication::processEvents();

        state.PauseTiming();
        QCoreApplication::processEvents();
        rounds += counter.hides + counter.shows > 0;
        state.ResumeTiming();
    }
    if (fw::existing<maincalc>() != window)
        state.SkipWithError("the calculator window was replaced");
    state.counters["rounds_hidden"] = rounds;
}

// For scale: Qt repaints the whole calculator window, nothing changed.
void repaint(benchmark::State& state)
{
    for (auto _ : state) {
        window->topLevel()->update();
        for (QWidget* child : window->topLevel()->findChildren<QWidget*>())
            child->update();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(repaint)->Unit(benchmark::kMillisecond);

// The theme put on before each round differs from the one timed.
#define THEME(name, before, theme)                                                                             \
    BENCHMARK_CAPTURE(apply, name##_handler, #before, #theme, false)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(apply, name##_painted, #before, #theme, true)->Unit(benchmark::kMillisecond)

THEME(classwhite, PushButton4, PushButton2);
THEME(blueneon, PushButton6, PushButton4);
THEME(greenglow, PushButton2, PushButton5);
THEME(fieryred, PushButton5, PushButton6);
THEME(purpleparadise, PushButton4, purpleparadise);

int main(int argc, char** argv)
{
    BenchProgram bench(argc, argv);
    window = &bench.window();
    return bench.run();
}
