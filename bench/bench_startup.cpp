// Start-up time to the first paint: the program's own start-up (startup_window)
// against a bare Qt window of the same size (minimal_window). Each is started
// `runs` times, alternating, after one warm-up run each; the time runs from just
// before the spawn to the end of the first paint pass in the child.
//   bench_startup [runs]
// The children run offscreen unless QT_QPA_PLATFORM says otherwise
// (e.g. QT_QPA_PLATFORM=xcb xvfb-run -a bench_startup).
#include "firstpaint.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Subject {
    const char* label;
    QString path;
    std::vector<double> ms;
};

double startOnce(const QString& path, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    const qint64 spawned = firstpaint::monotonicNs();
    process.start(path, {});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not finish cleanly:\n%s\n", qPrintable(path),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() < 2 || words.at(0) != "firstpaint") {
        std::fprintf(stderr, "%s reported no first paint\n", qPrintable(path));
        std::exit(1);
    }
    return double(words.at(1).toLongLong() - spawned) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    Subject subjects[] = {{"minimal window", QStringLiteral(MINIMAL_WINDOW), {}},
                          {"calculator window", QStringLiteral(STARTUP_WINDOW), {}}};
    for (Subject& s : subjects)
        startOnce(s.path, env); // warm the file and font caches
    for (int i = 0; i < runs; ++i)
        for (Subject& s : subjects)
            s.ms.push_back(startOnce(s.path, env));

    std::printf("platform %s, %d runs each, ms from spawn to first paint\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    for (const Subject& s : subjects)
        std::printf("  %-18s median %7.1f   min %7.1f   max %7.1f\n", s.label, median(s.ms),
                    *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
    const double ratio = median(subjects[1].ms) / median(subjects[0].ms);
    std::printf("  ratio %.2f (goal: at most 1.50) %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
    return 0;
}
