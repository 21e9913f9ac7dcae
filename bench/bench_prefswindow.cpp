// The preferences window as start-up meets it: created (layout, controls,
// open handler reading the user name from the preferences file and the
// password from the keyring, whose answer comes through the event loop), then
// hidden again. Start-up pays "first window": the process's first one, after
// the calculator window, which also reads the layout and decodes its
// pictures. "window" and "keyring read" are the ones after; the window's
// time does not include the keyring's answer, which it does not wait for.
// Run it inside a throwaway Secret Service:
//   tests/keyring.sh build-bench/bench/bench_prefswindow
#include "benchprogram.h"
#include "core/preferencesfile.h"
#include "framework/services.h"
#include "framework/window.h"
#include "preferences/prefswindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>

namespace {

const QString passwordItem = QStringLiteral("twitterAccountPassword");

void openAndHide(benchmark::State& state)
{
    for (auto _ : state) {
        prefswindow& w = fw::ref<prefswindow>();
        w.Hide();
        state.PauseTiming();
        w.awaitPassword(); // the keyring answers through the event loop, beside the window
        if (w.twitterPassword->text() != u"bench password")
            state.SkipWithError("the password did not come from the keyring");
        w.Close();
        fw::registry::purgeClosed();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void keyringRead(benchmark::State& state)
{
    // A round trip: the request, the answer on the keyring's thread, its delivery through the event loop.
    for (auto _ : state) {
        bool answered = false;
        fw::ReadCredential(passwordItem, nullptr, [&](const fw::Credential&) { answered = true; });
        fw::platform().credentials->startNow();
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

BENCHMARK(openAndHide)->Name("first window")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndHide)->Name("window")->Unit(benchmark::kMillisecond);
BENCHMARK(keyringRead)->Name("keyring read")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchProgram bench(argc, argv);
    // Stored by the command-line client, so the first window makes this process's first keyring call.
    if (std::system("printf 'bench password' | secret-tool store --label=bench application Ombrelux "
                    "name twitterAccountPassword") != 0) {
        std::fputs("no Secret Service: run this through tests/keyring.sh\n", stderr);
        return 1;
    }
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), QStringLiteral("arena_team"));
    return bench.run();
}
