#pragma once

#include <QtGlobal>

// Times a start-up up to the first paint of its first window. Each program
// prints one line:
//   firstpaint <CLOCK_MONOTONIC ns at the end of the first paint> <ms since process start> <CPU ms>
// The driver compares the first number with the moment it spawned the process;
// the second comes from /proc (10 ms resolution) for runs by hand. The third is
// the CPU time the process used so far (user and system), which a busy machine
// stretches less than the wall-clock time.
namespace firstpaint {

qint64 monotonicNs();
double msSinceProcessStart();
double cpuMs();

// When the first paint pass began (CLOCK_MONOTONIC ns), or 0 before it.
qint64 paintBeganNs();

// Watches the application for the first paint of any window; once that paint
// pass has ended, prints the line and ends the event loop. Call before the
// window is shown.
void watch();

} // namespace firstpaint
