// One tick of the calculator window's sliding panels on the real window,
// offscreen, with the manual clock so no timer interferes. "painted" also
// lets Qt repaint what the tick moved, as the event loop would after it.
#include "calculator/maincalc.h"
#include "core/startup.h"
#include "framework/application.h"
#include "framework/services.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

maincalc* window = nullptr;

// Each panel goes back to its start before it arrives, so every timed tick moves it.
void tick(benchmark::State& state, fw::Control* moving, int start, int step, int inPlace,
          void (maincalc::*action)(), bool painted)
{
    maincalc& w = *window;
    for (auto _ : state) {
        if (moving->top() + step >= inPlace) {
            state.PauseTiming();
            moving->setTop(start);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        (w.*action)();
        if (painted)
            QCoreApplication::processEvents();
    }
}

void startmove(benchmark::State& state, bool painted)
{
    tick(state, window->ratingcalculate, -290, 4, 71, &maincalc::startmove_Action, painted);
}

void topbarinc(benchmark::State& state, bool painted)
{
    tick(state, window->topbar, -134, 2, -47, &maincalc::topbarinc_Action, painted);
}

} // namespace

BENCHMARK_CAPTURE(startmove, tick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(startmove, painted, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(topbarinc, tick, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(topbarinc, painted, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral(".config"));

    fw::Framework framework(argc, argv);
    benchmark::Initialize(&argc, argv);
    fw::ManualClock clock;
    fw::setClock(&clock);
    fw::RecordingMessageBox messages;
    fw::platform().messageBox = &messages;
    startup::start();
    window = &fw::ref<maincalc>();
    QCoreApplication::processEvents(); // the first paint is not a tick's

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    startup::stop();
    fw::setClock(nullptr);
    return framework.shutdown();
}
