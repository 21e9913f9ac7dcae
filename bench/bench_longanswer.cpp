// The fields and titles that show answers from the version service, given one
// line of a whole MiB (the most the client accepts), offscreen: from the
// handler that takes the answer to the repaint of the window. Each must stay
// well under a tenth of a second.
#include "windows/maincalc.h"
#include "benchprogram.h"
#include "framework/http.h"
#include "windows/versionupdate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

namespace {

maincalc* window = nullptr;

QString hugeLine(int i) { return QString(int(fw::HttpBodyLimit), QChar(u'a' + i % 2)); }

void shown(fw::Window& w)
{
    w.topLevel()->repaint();
    QCoreApplication::processEvents();
}

void news(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        window->getnews_PageReceived({}, 200, {}, hugeLine(i++));
        shown(*window);
    }
}

void updateText(benchmark::State& state)
{
    window->importantupdatedis->setVisible(true);
    window->setWidth(575);
    int i = 0;
    for (auto _ : state) {
        window->getupdatetext_PageReceived({}, 200, {}, hugeLine(i++));
        shown(*window);
    }
}

// The details go to the field, the window title and the heading.
void updateDetails(benchmark::State& state)
{
    versionupdate& updater = fw::ref<versionupdate>();
    shown(updater);
    int i = 0;
    for (auto _ : state) {
        updater.StaticText1->setText(QStringLiteral("Updater 3.0 - "));
        updater.getupdatedetails_PageReceived({}, 200, {}, hugeLine(i++));
        shown(updater);
    }
}

} // namespace

BENCHMARK(news)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(updateText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(updateDetails)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    window = &program.window();
    return program.run();
}
