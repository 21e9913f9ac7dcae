// One keystroke in the rating field of the real calculator window, offscreen,
// with the manual clock and a team size chosen: from the text change to the
// points shown. "assigned" sets the text by code, alternating two ratings;
// "typed" delivers key events, alternating Backspace and a digit, so half the
// strokes leave three characters and take the wait path; "painted" also lets
// Qt repaint what the stroke changed.
#include "windows/maincalc.h"
#include "benchprogram.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

maincalc* window = nullptr;

void assigned(benchmark::State& state)
{
    const QString ratings[2] = {QStringLiteral("2200"), QStringLiteral("2201")};
    int i = 0;
    for (auto _ : state)
        window->ratinginput->setText(ratings[i ^= 1]);
    if (window->pointsreturn->text() != u"965" && window->pointsreturn->text() != u"966")
        state.SkipWithError("unexpected points");
}

void key(QWidget* field, Qt::Key code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

void typed(benchmark::State& state, bool painted)
{
    QWidget* field = window->ratinginput->widget();
    window->ratinginput->setText(QStringLiteral("2200"));
    bool erase = true;
    for (auto _ : state) {
        if (erase)
            key(field, Qt::Key_Backspace, QString());
        else
            key(field, Qt::Key_1, QStringLiteral("1"));
        erase = !erase;
        if (painted)
            QCoreApplication::processEvents();
    }
    if (window->ratinginput->text().size() < 3 || !window->ratinginput->text().startsWith(u"220"))
        state.SkipWithError("the keys did not reach the field");
}

} // namespace

BENCHMARK(assigned)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typed, key, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typed, painted, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    BenchProgram bench(argc, argv);
    window = &bench.window();
    window->v2click_MouseDown(0, 0);
    return bench.run();
}
