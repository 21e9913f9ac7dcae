// One tick of the calculator window's sliding panels on the real window,
// offscreen, with the manual clock so no timer interferes. "painted" also
// lets Qt repaint what the tick moved, as the event loop would after it.
#include "windows/maincalc.h"
#include "benchprogram.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
    BenchProgram bench(argc, argv);
    window = &bench.window();
    return bench.run();
}
