/*
 * Prepares a program for benchmarks around the real start-up. The constructor gives it a temporary
 * home and an offscreen platform, creates the framework, lets the benchmark library take its
 * flags, installs the manual clock and the recording message box, then runs start-up and keeps the
 * calculator window. run() runs the benchmarks, then stops start-up and the framework.
 */
#include "benchprogram.h"

#include "windows/maincalc.h"
#include "app/startup.h"
#include "framework/application.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace {
std::unique_ptr<fw::Framework> framework;

void prepareEnvironment(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral(".config"));
}
} // namespace

BenchProgram::BenchProgram(int& argc, char** argv)
{
    prepareEnvironment(home_);
    framework = std::make_unique<fw::Framework>(argc, argv);
    benchmark::Initialize(&argc, argv);
    fw::setClock(&clock_);
    fw::platform().messageBox = &messages_;
    startup::start();
    window_ = &fw::ref<maincalc>();
}

BenchProgram::~BenchProgram()
{
    // Unhooks the framework from clock_, the member that is destroyed right after this body.
    fw::setClock(nullptr);
}

int BenchProgram::run()
{
    QCoreApplication::processEvents(); // the first paint belongs to no benchmark
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    startup::stop();
    const int status = framework->shutdown();
    framework.reset();
    return status;
}
