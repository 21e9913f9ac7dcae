// A random-input run, as a careless user would give it: keys, clicks on
// controls and anywhere, menu commands, clipboard changes, minimise and
// restore, window-manager closes, time passing and restarts, over every
// window the program opens. Started by randomrun.sh.
//
//   randomrun [--seed N] [--actions N] [--log FILE]
//
// Each action is written to the log before it runs, so a crash leaves its
// last actions behind; the sanitizers' death callback and the fatal signals
// also print the last 50 from memory. Network traffic stays on loopback, the
// browser is a recording stand-in and time runs on the manual clock.

#include "app/ombrelux2.h"
#include "app/startup.h"
#include "doubles.h"
#include "fixture.h"
#include "framework/application.h"
#include "framework/dispatch.h"
#include "framework/menu.h"
#include "framework/services.h"
#include "framework/window.h"
#include "loopbackserver.h"
#include "windows/maincalc.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// Declared weak, so its address is null when no sanitizer runtime is linked in; main tests it
// before calling and falls back to its own signal handlers.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The last actions, kept where a dying process can still print them.
constexpr int ringSize = 50;
// Action n (counted from 1) sits in slot (n - 1) % 50, as a NUL-terminated line, so only the 50
// most recent survive and older ones are overwritten in place.
char ring[ringSize][200];
// Counts every recorded line, including "start the program" and the tear-down lines, so the limit
// that session() and act() compare against includes those too.
long long actionCount = 0;
quint32 seed = 1;
// Stays -1 when no --log was given or the file could not be opened; record() then writes to the
// ring only.
int logFd = -1;

// Writes with ::write straight to standard error rather than through stdio or Qt. It may run from
// a signal handler or a sanitizer's dying process, where buffered output could be lost.
void printLastActions()
{
    char head[96];
    const int n = std::snprintf(head, sizeof head, "\n=== random run died: seed %u, action %lld; last actions:\n", seed,
                                actionCount);
    (void)!::write(STDERR_FILENO, head, size_t(n));
    // Prints oldest first. After 130 actions i runs from 80 to 129, slots 30 through 49 then 0
    // through 29; with fewer than 50 actions it starts at 0.
    for (long long i = std::max(0LL, actionCount - ringSize); i < actionCount; ++i) {
        const char* line = ring[i % ringSize];
        (void)!::write(STDERR_FILENO, line, std::strlen(line));
        (void)!::write(STDERR_FILENO, "\n", 1);
    }
}

// Prints the ring, then puts the default handler back and raises the same signal again. The
// process then ends by that signal, with its usual exit status and core, instead of returning into
// the faulting code.
void fatalSignal(int signal)
{
    printLastActions();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Called before each action runs, so a crash inside the action still leaves it in the ring and the
// log. The log line goes out unbuffered through the raw descriptor.
void record(const QString& text)
{
    const QByteArray line = QByteArray::number(actionCount + 1) + ' ' + text.toUtf8().left(180);
    char* slot = ring[actionCount % ringSize];
    std::memcpy(slot, line.constData(), size_t(line.size()));
    slot[line.size()] = 0;
    ++actionCount;
    if (logFd >= 0) {
        (void)!::write(logFd, line.constData(), size_t(line.size()));
        (void)!::write(logFd, "\n", 1);
    }
}

// Reads the resident set size from the Linux proc status line "VmRSS:  12345 kB". It drops the
// six-byte key, trims, and takes the first space-separated word, giving 12345. It returns -1 if
// the file can't be opened or has no such line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Names a widget by the layout name of its framework window, or by the top-level's class when it
// is no framework window. For a child it appends "/Class'objectName'" to that name.
QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    const QWidget* top = widget->window();
    const fw::Window* window = fw::Window::fromWidget(const_cast<QWidget*>(top));
    QString text = window ? window->layoutName() : QString::fromLatin1(top->metaObject()->className());
    if (widget != top)
        text += u'/' + QString::fromLatin1(widget->metaObject()->className()) + u'\'' + widget->objectName() + u'\'';
    return text;
}

// Every site answer below except the two download-address files lives under this folder.
const QByteArray versionPath = "/files/version/2.5.01/";

// The version server and the posting service, both on loopback.
struct Services {
    // Both the first and second settings addresses point at this one server; see session().
    testing::LoopbackServer site;
    testing::LoopbackServer posting;
    Services()
    {
        using testing::Answer;
        // A 200 page with the body given and no extra header lines.
        const auto page = [](const QByteArray& body) { return Answer::page(200, body); };
        // Mostly an update on offer; now and then none, a missing file or a dropped
        // connection.
        site.on(versionPath + "updatestatus.txt", {page("yesupdate"), page("noupdate"), Answer::closeAtOnce(),
                                                   Answer::page(404, "gone"), page("yesupdate")});
        // The n-th fetch gets the n-th answer and the last one repeats. From the third fetch on,
        // every news request gets the 3000-byte body, just as updatestatus settles on "yesupdate"
        // after five.
        site.on(versionPath + "news.txt", {page("Ombrelux news: arena season 9 starts.\nRatings reset."),
                                           Answer::closeAtOnce(), page(QByteArray(3000, 'n'))});
        site.on(versionPath + "updatetext.txt", page("Version 2.6 is out.\nGet it now!"));
        site.on(versionPath + "updatedetails.txt", page("Faster\nSmaller\nSix themes"));
        // Both download addresses point back at this server, where nothing answers /download, so
        // following them gets the 404 page.
        site.on("/files/version/macurl.txt", page(site.url(QStringLiteral("/download/mac.dmg")).toUtf8()));
        site.on("/files/version/pcurl.txt", page(site.url(QStringLiteral("/download/pc.exe")).toUtf8()));
        // The first post is refused with 401, then accepted, then fails with 500, and every later
        // post is accepted.
        posting.on("/statuses/update.xml", {Answer::page(401, "login"), Answer::page(200, "<status/>"),
                                            Answer::page(500, "busy"), Answer::page(200, "<status/>")});
    }
};

// Lives for the whole run across sessions. Each session builds a fresh Program and drives it
// through a chain of zero-delay timer steps until the loop exits.
class Run {
public:
    // Holds references only; the generator and the services are created in main and outlive the
    // Run.
    Run(QRandomGenerator& random, Services& services, const QString& configFolder)
        : random_(random), services_(services), configFolder_(configFolder)
    {
    }

    // One program from start to end; false when the run is over.
    bool session()
    {
        // A new Program each session, destroyed at the end of session() after the step timers are
        // gone.
        program_ = std::make_unique<testing::Program>();
        program_->dialogsExpected = true; // the run answers every box itself
        // Set before any window opens, so configuration kept under XDG_CONFIG_HOME goes to the
        // run's temporary folder and is the same for every session.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder_));
        fw::useRealPlatform(&keyring_); // Qt's message boxes, the real pictures and keyring
        fw::platform().browser = &browser_;
        // The real keyring is used only when the environment says it is running; otherwise
        // credentials stay in memory for the run.
        if (qEnvironmentVariable("OMBRELUX_SECRET_SERVICE") != u"running")
            fw::platform().credentials = &memoryCredentials_;
        // Fresh settings each session, with every service address on loopback.
        changeSettings() = Settings{services_.site.url(), services_.site.url(), services_.posting.url()};
        record(QStringLiteral("start the program"));
        fw::ref<maincalc>();
        fw::registry::showOnScreen();

        // Each step schedules the next before it acts, so steps also run in
        // the event loops of the boxes that an action opens (a timer does
        // not fire again while its own handler runs).
        steps_ = std::make_unique<QObject>();
        // Queues the first step; it runs once the event loop below starts.
        schedule();
        // If the program already asked to quit while starting, exec would never return to run
        // steps, so it is skipped.
        if (!startup::app()->quitStatus())
            QCoreApplication::exec();
        // Destroying the context object drops any single-shot step still queued, so no step runs
        // against the program torn down below.
        steps_.reset();
        // Checked after the loop, so a session that reached the limit ends the run even if the
        // tear-down record pushes the count further.
        const bool over = actionCount >= limit;
        record(over            ? QStringLiteral("end of the run: tear down")
               : restartAsked_ ? QStringLiteral("restart: tear down")
                               : QStringLiteral("program ended"));
        // Cleared so the next session's first step is not mistaken for a restart in progress.
        restartAsked_ = false;
        program_.reset();
        fw::setClock(nullptr);
        // False once the limit is reached, which ends main's session loop.
        return !over;
    }

    // Set by main from --actions and compared with actionCount.
    long long limit = 0;
    QSet<QString> windowsSeen;

private:
    // Returns 0 to n - 1; n must be at least 1, which every caller ensures with a non-empty list
    // or std::max(1, ...).
    int pick(int n) { return int(random_.bounded(n)); }
    // True in about percent of 100 calls, for example chance(30) when pick(100) gives 0 to 29.
    bool chance(int percent) { return pick(100) < percent; }

    // The visible top-level widgets: the program's windows and its boxes.
    QList<QWidget*> topLevels() const
    {
        QList<QWidget*> result;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle())
                result << w;
        return result;
    }

    // Prefers an open modal box (70%), then the active window (50%), then any visible top-level.
    // It returns null when none is visible.
    QWidget* target()
    {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && chance(70))
            return modal;
        const QList<QWidget*> tops = topLevels();
        if (tops.isEmpty())
            return nullptr;
        if (QWidget* active = QApplication::activeWindow(); active && chance(50))
            return active;
        return tops[pick(int(tops.size()))];
    }

    void schedule()
    {
        // Using steps_ as the context lets the timer fire in whichever event loop of this thread
        // is running, including a box's nested exec.
        QTimer::singleShot(0, steps_.get(), [this] { step(); });
    }

    void step()
    {
        // Once the program is quitting for good no next step is queued, so the chain stops and the
        // loop can return.
        if (startup::app()->quitStatus() && !restartAsked_)
            return; // the loop is ending
        schedule();
        // An action's own event processing (QTest delivers events that way)
        // runs no step; only the loop of a box the action opened does.
        const int level = QThread::currentThread()->loopLevel();
        // An action at loop level 1 whose QTest call processes events reaches here with depth_ 1
        // and level 1 <= stepLevel_ 1, and is skipped. A box opened with exec runs at level 2, so
        // it does act.
        if (depth_ > 0 && level <= stepLevel_)
            return;
        // Saved and restored so that when a nested box closes, the outer action's level applies
        // again.
        const int outerLevel = stepLevel_;
        stepLevel_ = level;
        act();
        stepLevel_ = outerLevel;
    }

    void act()
    {
        for (QWidget* w : topLevels())
            if (const fw::Window* window = fw::Window::fromWidget(w))
                windowsSeen << window->layoutName();
            else
                windowsSeen << QString::fromLatin1(w->metaObject()->className());
        // At the limit, boxes that are not framework windows get Escape one per step. When no
        // action is on the stack, the loop exits with restartAsked_ set, so the tear-down is
        // recorded as a restart.
        if (actionCount >= limit) {
            // Unwind the boxes still open, then end.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !fw::Window::fromWidget(modal)) {
                record(QStringLiteral("end: Escape to ") + describe(modal));
                keyTo(modal, Qt::Key_Escape, {});
            } else if (depth_ == 0) {
                restartAsked_ = true;
                QCoreApplication::exit(0);
            }
            return;
        }
        // depth_ counts actions still on the stack; more than three nested forces roll 0, which
        // only answers boxes.
        ++depth_;
        // Deep in nested boxes, only answer them.
        const int roll = depth_ > 3 ? 0 : pick(100);
        // Shares of 100: answer 8, key 30, click 25, menu 7, clipboard 5, minimise 5, close 2,
        // hover 4, time 12, wait 1, restart 1.
        if (roll < 8)
            answerBox();
        else if (roll < 38)
            key();
        else if (roll < 63)
            click();
        else if (roll < 70)
            menuCommand();
        else if (roll < 75)
            clipboard();
        else if (roll < 80)
            minimiseOrRestore();
        else if (roll < 82)
            windowManagerClose();
        else if (roll < 86)
            hover();
        else if (roll < 98)
            passTime();
        else if (roll < 99)
            wait();
        else
            restart();
        --depth_;
    }

    // The key goes to the native window of the widget's top-level, so it reaches whatever has
    // focus there. A widget whose window has no native handle gets nothing.
    void keyTo(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWindow* window = widget->window()->windowHandle();
        if (window)
            QTest::keyClick(window, key, modifiers);
    }

    // With no box open this becomes an ordinary key.
    void answerBox()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return key();
        const Qt::Key key = chance(50) ? Qt::Key_Return : Qt::Key_Escape;
        record(QStringLiteral("answer %1 with %2").arg(describe(modal), key == Qt::Key_Return ? "Return" : "Escape"));
        keyTo(modal, key, {});
    }

    void key()
    {
        static const Qt::Key plain[] = {Qt::Key_Return,  Qt::Key_Enter,     Qt::Key_Escape, Qt::Key_Tab,
                                        Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                        Qt::Key_Right,   Qt::Key_Up,        Qt::Key_Down,   Qt::Key_Home,
                                        Qt::Key_End,     Qt::Key_Space,     Qt::Key_PageUp, Qt::Key_F1};
        // Usually the focused widget, one time in five some other target.
        QWidget* widget = QApplication::focusWidget();
        if (!widget || chance(20))
            widget = target();
        if (!widget)
            return;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // 0-3 is a digit, 4-5 a plain key, 6-7 a letter (shifted three times in ten), and 8-9 Ctrl
        // with a key.
        const int kind = pick(10);
        if (kind < 4) {
            // Qt's codes for 0 to 9, like those for A to Z, are consecutive, so adding the pick
            // gives one of them.
            key = Qt::Key(Qt::Key_0 + pick(10));
        } else if (kind < 6) {
            key = plain[pick(int(std::size(plain)))];
        } else if (kind < 8) {
            key = Qt::Key(Qt::Key_A + pick(26));
            if (chance(30))
                modifiers = Qt::ShiftModifier;
        } else {
            // Ctrl with an edit key most often, any letter otherwise (Ctrl+Q ends the
            // program).
            static const Qt::Key edit[] = {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_A, Qt::Key_Z};
            key = chance(60) ? edit[pick(int(std::size(edit)))] : Qt::Key(Qt::Key_A + pick(26));
            modifiers = Qt::ControlModifier;
            if (chance(10))
                modifiers |= Qt::ShiftModifier;
        }
        record(
            QStringLiteral("key %1 to %2").arg(QKeySequence(int(key) | int(modifiers)).toString(), describe(widget)));
        keyTo(widget, key, modifiers);
    }

    QPoint randomPointIn(const QWidget* widget)
    {
        // std::max(1, ...) keeps the bound positive for a zero-width or zero-height widget, giving
        // 0 on that axis.
        return QPoint(pick(std::max(1, widget->width())), pick(std::max(1, widget->height())));
    }

    void click()
    {
        QWidget* top = target();
        if (!top || !top->windowHandle())
            return;
        // Events go to the top-level's native window, so the point must be in its coordinates.
        top = top->window();
        // A control most of the time, anywhere in the window otherwise.
        QWidget* on = top;
        if (chance(75)) {
            QList<QWidget*> children;
            for (QWidget* child : top->findChildren<QWidget*>())
                if (child->isVisible() && child->width() > 0 && child->height() > 0)
                    children << child;
            if (!children.isEmpty())
                on = children[pick(int(children.size()))];
        }
        const QPoint inWindow = on->mapTo(top, randomPointIn(on));
        // 0 is a right click and 1 a double-click, one in twenty each; everything else is a left
        // click.
        const int kind = pick(20);
        const Qt::MouseButton button = kind == 0 ? Qt::RightButton : Qt::LeftButton;
        record(QStringLiteral("%1 at %2,%3 on %4")
                   .arg(kind == 1   ? "double-click"
                        : kind == 0 ? "right-click"
                                    : "click")
                   .arg(inWindow.x())
                   .arg(inWindow.y())
                   .arg(describe(on)));
        // The first click may close and delete the window; the guard then reads null and the
        // second click of a double-click is skipped.
        QPointer<QWidget> guard(top);
        QTest::mouseClick(top->windowHandle(), button, {}, inWindow);
        if (kind == 1 && guard && guard->windowHandle())
            QTest::mouseDClick(guard->windowHandle(), button, {}, inWindow);
    }

    // Walks the menus depth first, adding leaves that are not separators and carry an action.
    void collectCommands(fw::MenuItem& item, QList<fw::MenuItem*>& commands)
    {
        for (int i = 0; i < item.Count(); ++i) {
            fw::MenuItem* child = item.Item(i);
            if (child->Count() > 0)
                collectCommands(*child, commands);
            else if (!child->isSeparator() && child->action())
                commands << child;
        }
    }

    void menuCommand()
    {
        // Without an application object there is no menu bar to choose from.
        fw::MenuBar* bar = startup::app() ? startup::app()->menuBar() : nullptr;
        if (!bar)
            return;
        // A message box keeps the menus from the user.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !fw::Window::fromWidget(modal))
            return answerBox();
        QList<fw::MenuItem*> commands;
        collectCommands(*bar, commands);
        if (commands.isEmpty())
            return;
        fw::MenuItem* item = commands[pick(int(commands.size()))];
        QAction* action = item->action();
        // A disabled command is skipped without being recorded, so it uses no action count.
        if (!action->isEnabled())
            return;
        record(QStringLiteral("menu %1 (%2)").arg(item->Name(), item->Text()));
        // Triggers the action directly, as choosing it would, without opening any menu.
        action->trigger();
    }

    void clipboard()
    {
        QClipboard* board = QGuiApplication::clipboard();
        // Six cases, one in six each.
        switch (pick(6)) {
        case 0:
            record(QStringLiteral("clipboard: cleared"));
            board->clear();
            break;
        case 1: {
            record(QStringLiteral("clipboard: data without any format"));
            // The clipboard takes ownership of the mime data handed to it.
            board->setMimeData(new QMimeData);
            break;
        }
        case 2: {
            record(QStringLiteral("clipboard: a picture only"));
            auto* data = new QMimeData;
            data->setImageData(QImage(8, 8, QImage::Format_RGB32));
            board->setMimeData(data);
            break;
        }
        case 3:
            record(QStringLiteral("clipboard: digits"));
            board->setText(QString::number(pick(4000)));
            break;
        case 4:
            record(QStringLiteral("clipboard: a long text"));
            // From 0 to 599 W's, then a second line with non-ASCII letters.
            board->setText(QString(pick(600), u'W') + QStringLiteral("\nline two \u00e9\u4e2d"));
            break;
        default:
            record(QStringLiteral("clipboard: an empty text"));
            board->setText(QString());
            break;
        }
    }

    // Picks from framework windows that are neither closed nor hidden; null when none qualifies.
    fw::Window* randomWindow()
    {
        const std::vector<fw::Window*> windows = fw::registry::windows();
        std::vector<fw::Window*> open;
        for (fw::Window* w : windows)
            if (!w->closed() && w->visible())
                open.push_back(w);
        return open.empty() ? nullptr : open[size_t(pick(int(open.size())))];
    }

    void minimiseOrRestore()
    {
        fw::Window* window = randomWindow();
        if (!window)
            return;
        QWidget* top = window->topLevel();
        // Toggles: a minimised window is restored, any other is minimised.
        const bool minimise = !window->minimized();
        // Through the window manager (the native state) or as the program asks.
        if (chance(50)) {
            record(
                QStringLiteral("window manager %1 %2").arg(minimise ? "minimises" : "restores", window->layoutName()));
            // Changes the native window state directly, as a window manager would, bypassing the
            // program's own Minimize and Restore.
            top->setWindowState(minimise ? (top->windowState() | Qt::WindowMinimized)
                                         : (top->windowState() & ~Qt::WindowMinimized));
        } else {
            record(QStringLiteral("%1 %2").arg(minimise ? "minimise" : "restore", window->layoutName()));
            fw::dispatch([window, minimise] {
                if (minimise)
                    window->Minimize();
                else
                    window->Restore();
            });
        }
    }

    void windowManagerClose()
    {
        QWidget* top = target();
        if (!top)
            return;
        // Qt refuses a window manager's close to a window that a modal box
        // blocks; QWidget::close() would not.
        QWidget* modal = QApplication::activeModalWidget();
        // Only the window that holds the modal box, or any window when none is open, is closed.
        if (modal && modal->window() != top->window())
            return;
        record(QStringLiteral("window manager closes ") + describe(top));
        top->window()->close();
    }

    void hover()
    {
        QWidget* top = target();
        if (!top || !top->windowHandle())
            return;
        const QPoint at = randomPointIn(top);
        record(QStringLiteral("pointer to %1,%2 in %3").arg(at.x()).arg(at.y()).arg(describe(top)));
        QTest::mouseMove(top->windowHandle(), at);
    }

    void passTime()
    {
        static const int steps[] = {16, 100, 250, 500, 1000, 2100, 5000};
        // Advancing the clock can fire timers that open a box whose loop runs a step. A step that
        // would advance again during that gets a plain wait instead.
        if (advancing_ || !program_)
            return wait();
        const int ms = steps[pick(int(std::size(steps)))];
        record(QStringLiteral("time passes %1 ms").arg(ms));
        advancing_ = true;
        program_->clock.advance(ms);
        advancing_ = false;
    }

    void wait()
    {
        record(QStringLiteral("events for 5 ms"));
        // Delivers pending events for at most 5 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void restart()
    {
        // Only from the outermost loop: nothing of the program is on the stack.
        if (depth_ != 1 || QThread::currentThread()->loopLevel() != 1 || advancing_)
            return wait();
        restartAsked_ = true;
        QCoreApplication::exit(0);
    }

    QRandomGenerator& random_;
    Services& services_;
    QString configFolder_;
    std::unique_ptr<testing::Program> program_;
    fw::RecordingBrowser browser_;
    fw::MemoryCredentialStore memoryCredentials_;
    // Constructed once and kept for the whole run, across every restart.
    fw::SecretServiceStore keyring_{QStringLiteral("Ombrelux")}; // the real one, for the whole run
    std::unique_ptr<QObject> steps_;
    // How many act() calls are on the stack.
    int depth_ = 0;
    // Loop level of the step now acting; -1 when none.
    int stepLevel_ = -1;
    bool advancing_ = false;
    bool restartAsked_ = false;
};

} // namespace

// Options come in pairs. An unknown option is skipped with its value, and a last option without a
// value is ignored.
int main(int argc, char** argv)
{
    long long actions = 300;
    QString logPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--seed")
            seed = QByteArray(argv[i + 1]).toUInt();
        else if (option == "--actions")
            actions = QByteArray(argv[i + 1]).toLongLong();
        else if (option == "--log")
            logPath = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!logPath.isEmpty())
        logFd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // With a sanitizer runtime its death callback prints the ring; otherwise the fatal signals do
    // it through fatalSignal.
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(printLastActions);
    } else {
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, fatalSignal);
    }

    QApplication app(argc, argv);
    // Closing every window must not end the loop; only the program quitting or a step's exit does.
    QApplication::setQuitOnLastWindowClosed(false);
    const long startKb = residentKb();
    std::fprintf(stderr, "random run: seed %u, %lld actions, VmRSS at start %ld kB\n", seed, actions, startKb);

    QRandomGenerator random(seed);
    Services services;
    QTemporaryDir config;
    Run run(random, services, config.path());
    run.limit = actions;
    int sessions = 0;
    // Counts sessions; a restart or the program ending starts a new one until session() reports
    // the limit reached.
    do
        ++sessions;
    while (run.session());

    QStringList seen(run.windowsSeen.begin(), run.windowsSeen.end());
    seen.sort();
    // Compared with the start figure in the summary, to show how resident memory grew over the
    // run.
    const long endKb = residentKb();
    std::fprintf(stderr,
                 "random run: seed %u, %lld actions in %d sessions, no crash; "
                 "VmRSS at start %ld kB, at end %ld kB\n"
                 "windows seen: %s\n",
                 seed, actionCount, sessions, startKb, endKb, qPrintable(seen.join(u", ")));
    return 0;
}
