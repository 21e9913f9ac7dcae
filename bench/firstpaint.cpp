/*
 * Reports when a program's first paint pass ends. An application-wide event filter catches the
 * first Paint event and records when it began. It then queues a zero-delay timer that prints the
 * firstpaint line and ends the event loop. The line holds the monotonic time, the age of the
 * process from /proc and the CPU time used. watch() must run before the window is shown.
 */
#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace firstpaint {

namespace {
qint64 ns(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 paintBegan = 0;

class Watcher final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // seen_ keeps a second window or repaint from queuing another line before the loop exits.
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            paintBegan = monotonicNs();
            // Zero timeout: runs once the whole paint pass, with its flush, is done.
            QTimer::singleShot(0, [] {
                std::printf("firstpaint %lld %.2f %.2f\n", static_cast<long long>(monotonicNs()), msSinceProcessStart(),
                            cpuMs());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

qint64 monotonicNs() { return ns(CLOCK_MONOTONIC); }

qint64 paintBeganNs() { return paintBegan; }

double msSinceProcessStart()
{
    const double now = double(ns(CLOCK_BOOTTIME)) / 1e6;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Field 22, counted after the command name in parentheses (which may hold spaces).
    const QByteArray line = stat.readAll();
    // Fields after ") " begin with field 3, so field 22 (the start time) sits at index 19.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(22 - 3).toDouble();
    // The start time counts clock ticks since boot, the same base as CLOCK_BOOTTIME: at 100 ticks
    // a second, 500 ticks start 5000 ms after boot.
    return now - ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void watch()
{
    qApp->installEventFilter(new Watcher);
}

} // namespace firstpaint
