// Start-up time to the first paint: the program's own start-up
// (startup_window) against the floor for a window like its own (floor_window:
// a Qt main window with a menu bar, a toolbar and a label) and a bare Qt
// window (minimal_window), all of the calculator's size. The program asks a
// version server on loopback, started here, for its update status and news:
// once one that answers at once, once one that holds its answers for 5 s, to
// show that the network does not hold start-up up. Each subject is started
// `runs` times, interleaved, after one warm-up run each, each start on a
// settled desktop (see settleMs); the time runs from
// just before the spawn to the end of the first paint pass in the child. The
// spread (quartiles, min, max) shows how busy the machine was.
//   bench_startup [runs] [another startup_window]
// Another build of startup_window (say, one saved before a change) joins the
// interleaved runs, which measures what the change saved.
// Built with timing marks (the bench build has them), it also lists where the
// program's time went: the median time of each mark after the spawn.
// The children run offscreen unless QT_QPA_PLATFORM says otherwise. Start-up
// reads the keyring, so run it on a session bus with one, as a desktop has:
//   tests/keyring.sh build-bench/bench/bench_startup
//   QT_QPA_PLATFORM=xcb tests/keyring.sh xvfb-run -a build-bench/bench/bench_startup
#include "firstpaint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Answers every request with a short plain-text page, after a delay.
class VersionServer final : public QObject {
public:
    explicit VersionServer(int delayMs) : delayMs_(delayMs)
    {
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "no loopback port for the version server\n");
            std::exit(1);
        }
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    void read(QTcpSocket* socket)
    {
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
            return; // the request's head is not all there yet
        socket->readAll();
        QTimer::singleShot(delayMs_, socket, [socket] {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\nnoupdate");
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    int delayMs_;
};

struct Subject {
    const char* label;
    QString path;
    QStringList arguments;
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<std::vector<std::pair<QByteArray, double>>> marks; // per run: what, ms after the spawn
};

// Runs the child with the event loop going, so the version servers answer meanwhile.
// Records its time to the first paint and its timing marks.
// Each program starts on a settled desktop, as a user's does. Right after a
// program ends, the X server is still taking its window down, and the next
// one waits for it while it connects: every start-up grows by about the same
// time, which shrinks the ratios and hides what a change saves.
constexpr int settleMs = 300;

void settle()
{
    QEventLoop loop; // the version servers keep answering meanwhile
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void startOnce(Subject& subject, const QProcessEnvironment& env)
{
    settle();
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    const qint64 spawned = firstpaint::monotonicNs();
    process.start(subject.path, subject.arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not finish cleanly:\n%s\n", qPrintable(subject.path),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    const auto since = [spawned](const QByteArray& ns) { return double(ns.toLongLong() - spawned) / 1e6; };
    double firstPaint = -1;
    std::vector<std::pair<QByteArray, double>> marks;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() >= 2 && words.at(0) == "firstpaint") {
            firstPaint = since(words.at(1));
            if (words.size() >= 4)
                subject.cpuMs.push_back(words.at(3).toDouble());
        }
        else if (words.size() >= 3 && words.at(0) == "mark")
            marks.emplace_back(line.trimmed().mid(words.at(0).size() + words.at(1).size() + 2), since(words.at(1)));
    }
    if (firstPaint < 0) {
        std::fprintf(stderr, "%s reported no first paint\n", qPrintable(subject.path));
        std::exit(1);
    }
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    marks.emplace_back("first paint ends", firstPaint);
    subject.ms.push_back(firstPaint);
    subject.marks.push_back(std::move(marks));
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1) + 0.5)];
}

void ratio(const char* what, const Subject& a, const Subject& b, double goal = 0)
{
    const double r = median(a.ms) / median(b.ms);
    if (goal > 0)
        std::printf("  %-28s %.2f   (goal: at most %.2f) %s\n", what, r, goal, r <= goal ? "met" : "missed");
    else
        std::printf("  %-28s %.2f\n", what, r);
}

// The median time of a mark after the spawn, over the runs that have it.
double medianMark(const Subject& s, const char* what)
{
    std::vector<double> at;
    for (const auto& run : s.marks)
        for (const auto& [name, ms] : run)
            if (name == what)
                at.push_back(ms);
    return at.empty() ? 0 : median(at);
}

// The median time of each mark after the spawn and the step from the line
// before, over the runs whose marks came in the first run's order. Steps under
// 1 ms join the next line, so the list stays short and still adds up.
void listMarks(const Subject& s)
{
    if (s.marks.empty() || s.marks.front().size() < 2)
        return;
    const auto& order = s.marks.front();
    std::printf("where the %s's time goes (median ms after the spawn, step from the line before):\n", s.label);
    double before = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        std::vector<double> at;
        for (const auto& run : s.marks)
            if (run.size() == order.size() && run[i].first == order[i].first)
                at.push_back(run[i].second);
        const double m = median(at);
        if (m - before < 1.0 && i + 1 < order.size())
            continue;
        std::printf("  %7.1f  %+6.1f  %s\n", m, m - before, order[i].first.constData());
        before = m;
    }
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

    VersionServer prompt(0), slow(5000);
    std::vector<Subject> subjects = {
        {"bare window", QStringLiteral(MINIMAL_WINDOW), {}, {}, {}, {}},
        {"floor window", QStringLiteral(FLOOR_WINDOW), {}, {}, {}, {}},
        {"calculator window", QStringLiteral(STARTUP_WINDOW), {prompt.address()}, {}, {}, {}},
        {"  server after 5 s", QStringLiteral(STARTUP_WINDOW), {slow.address()}, {}, {}, {}},
    };
    if (argc > 2)
        subjects.push_back({"  other build", QString::fromLocal8Bit(argv[2]), {prompt.address()}, {}, {}, {}});
    for (Subject& s : subjects) {
        startOnce(s, env); // warm the file and font caches
        s.ms.clear();
        s.cpuMs.clear();
        s.marks.clear();
    }
    // Each round starts with the next subject, so that none always runs in the
    // same place of a round (after the same program, say).
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < subjects.size(); ++k)
            startOnce(subjects[(size_t(i) + k) % subjects.size()], env);

    std::printf("platform %s, %d interleaved runs each, ms from spawn to first paint\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    std::printf("  %-20s %7s %7s %7s %7s %7s   %6s %6s\n", "", "median", "q1", "q3", "min", "max", "main()",
                "CPU");
    for (const Subject& s : subjects)
        std::printf("  %-20s %7.1f %7.1f %7.1f %7.1f %7.1f   %6.1f %6.1f\n", s.label, median(s.ms),
                    quantile(s.ms, 0.25), quantile(s.ms, 0.75), *std::min_element(s.ms.begin(), s.ms.end()),
                    *std::max_element(s.ms.begin(), s.ms.end()), medianMark(s, "main"),
                    s.cpuMs.empty() ? 0.0 : median(s.cpuMs));
    std::printf("  (main(): median ms to reach main; CPU: median CPU ms of the process to its first paint)\n");
    std::printf("ratios of the medians:\n");
    ratio("calculator / floor", subjects[2], subjects[1], 1.25);
    ratio("calculator / bare", subjects[2], subjects[0]);
    ratio("floor / bare", subjects[1], subjects[0]);
    ratio("server after 5 s / at once", subjects[3], subjects[2], 1.05);
    if (subjects.size() > 4) {
        ratio("other build / floor", subjects[4], subjects[1]);
        std::printf("  calculator - other build: %+.1f ms, CPU %+.1f ms\n", median(subjects[2].ms) - median(subjects[4].ms),
                    median(subjects[2].cpuMs) - median(subjects[4].cpuMs));
    }
    listMarks(subjects[2]);
    return 0;
}
