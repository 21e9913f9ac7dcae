// Start-up time to the first paint: the program's own start-up (startup_window)
// against a bare Qt window of the same size (minimal_window). The program asks
// a version server on loopback, started here, for its update status and news:
// once one that answers at once, once one that holds its answers for 5 s, to
// show that the network does not hold start-up up. Each subject is started
// `runs` times, alternating, after one warm-up run each; the time runs from
// just before the spawn to the end of the first paint pass in the child.
//   bench_startup [runs]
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
};

// Runs the child with the event loop going, so the version servers answer meanwhile.
double startOnce(const Subject& subject, const QProcessEnvironment& env)
{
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
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() < 2 || words.at(0) != "firstpaint") {
        std::fprintf(stderr, "%s reported no first paint\n", qPrintable(subject.path));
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

void ratio(const char* what, const Subject& a, const Subject& b, const char* goalWhere, double goal)
{
    const double r = median(a.ms) / median(b.ms);
    std::printf("  %s: ratio %.2f (goal%s: under %.2f) %s\n", what, r, goalWhere, goal, r < goal ? "met" : "missed");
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
    Subject subjects[] = {
        {"minimal window", QStringLiteral(MINIMAL_WINDOW), {}, {}},
        {"calculator window", QStringLiteral(STARTUP_WINDOW), {prompt.address()}, {}},
        {"  server after 5 s", QStringLiteral(STARTUP_WINDOW), {slow.address()}, {}},
    };
    for (Subject& s : subjects)
        startOnce(s, env); // warm the file and font caches
    for (int i = 0; i < runs; ++i)
        for (Subject& s : subjects)
            s.ms.push_back(startOnce(s, env));

    std::printf("platform %s, %d runs each, ms from spawn to first paint\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    for (const Subject& s : subjects)
        std::printf("  %-20s median %7.1f   min %7.1f   max %7.1f\n", s.label, median(s.ms),
                    *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
    // Offscreen, the bare window paints almost at once, so only X11 has a goal for the first ratio.
    ratio("calculator / minimal", subjects[1], subjects[0], " on X11", 1.6);
    ratio("server after 5 s / at once", subjects[2], subjects[1], "", 1.05);
    return 0;
}
