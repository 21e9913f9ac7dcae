// The preferences window as start-up meets it: created (layout, controls,
// open handler reading the user name from the preferences file and the
// password from the keyring, whose answer comes through the event loop), then
// hidden again. Start-up builds one itself, so the password is stored before
// start-up and the bench closes start-up's window first: "first window" is the
// first one built after start-up's, "window" and "keyring read" the ones after.
// The window's time does not include the keyring's answer, which it does not
// wait for; the answer is waited for (untimed) before it is checked.
// Run it inside a throwaway Secret Service:
//   tests/keyring.sh build-bench/bench/bench_prefswindow
#include "benchprogram.h"
#include "core/preferencesfile.h"
#include "framework/services.h"
#include "framework/window.h"
#include "windows/prefswindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>

namespace {

const QString passwordItem = QStringLiteral("twitterAccountPassword");

const QString storedPassword = QStringLiteral("bench password");

// Whether the window shows the stored password, given a few seconds to read it.
bool showsStoredPassword(prefswindow& w)
{
    w.awaitPassword(); // the keyring answers through the event loop, beside the window
    QDeadlineTimer deadline(5000);
    while (w.twitterPassword->text() != storedPassword && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return w.twitterPassword->text() == storedPassword;
}

void closeWindow(prefswindow& w)
{
    w.Close();
    fw::registry::purgeClosed();
    QCoreApplication::processEvents();
}

void openAndHide(benchmark::State& state)
{
    for (auto _ : state) {
        prefswindow& w = fw::ref<prefswindow>();
        w.Hide();
        state.PauseTiming();
        const bool read = showsStoredPassword(w);
        closeWindow(w);
        state.ResumeTiming();
        if (!read) {
            state.SkipWithError("the password did not come from the keyring");
            break;
        }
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
    // Stored by the command-line client before start-up, which reads it.
    if (std::system("printf 'bench password' | secret-tool store --label=bench application Ombrelux "
                    "name twitterAccountPassword") != 0) {
        std::fputs("no Secret Service: run this through tests/keyring.sh\n", stderr);
        return 1;
    }
    BenchProgram bench(argc, argv);
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), QStringLiteral("arena_team"));
    if (fw::registry::slot(typeid(prefswindow))) { // start-up's own, hidden
        prefswindow& w = fw::ref<prefswindow>();
        if (!showsStoredPassword(w)) {
            std::fputs("start-up's preferences window did not get the stored password\n", stderr);
            return 1;
        }
        closeWindow(w);
    }
    return bench.run();
}
