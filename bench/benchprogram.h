#pragma once

#include "framework/clock.h"
#include "doubles.h"
#include "framework/services.h"

#include <QTemporaryDir>

class maincalc;

// The program as a benchmark drives it: offscreen unless QT_QPA_PLATFORM says
// otherwise, a temporary home, the manual clock so no timer interferes, and the
// calculator window opened by the real start-up. Runs the registered benchmarks.
class BenchProgram {
public:
    BenchProgram(int& argc, char** argv);
    ~BenchProgram();
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    maincalc& window() const { return *window_; }
    int run(); // the benchmarks, then stop; returns the exit status

private:
    QTemporaryDir home_;
    fw::ManualClock clock_;
    fw::RecordingMessageBox messages_;
    maincalc* window_ = nullptr;
};
