// The preferences window as start-up meets it: created (layout, controls,
// open handler reading the user name from the preferences file and the
// password from the keyring), then hidden again. Start-up pays "first window":
// the process's first one, after the calculator window, which also reads the
// layout, decodes its pictures and makes the first keyring call (the
// connection to the Secret Service is made beside start-up). "window" and
// "keyring read" are the ones after.
// Run it inside a throwaway Secret Service:
//   tests/keyring.sh build-bench/bench/bench_prefswindow
#include "benchprogram.h"
#include "core/preferencesfile.h"
#include "framework/services.h"
#include "framework/window.h"
#include "preferences/prefswindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
    for (auto _ : state)
        benchmark::DoNotOptimize(fw::ReadCredential(passwordItem));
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
