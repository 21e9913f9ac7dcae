/*
 * Builds and tears down the program the tests drive, and gives them helpers for mouse input,
 * window activation and credential answers. Program points HOME and XDG_CONFIG_HOME at a temporary
 * folder, installs the manual clock and the recording services as the platform, and checks every
 * 100 ms for modal dialogs that are not program windows. Its destructor fails the test if any were
 * seen, then undoes each setup step and restores the old environment values.
 */
#include "fixture.h"

#include "app/ombrelux2.h"
#include "app/startup.h"
#include "framework/controls.h"
#include "framework/window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <optional>

static void loadTestLayouts()
{
    Q_INIT_RESOURCE(testlayouts);
}

namespace testing {

Program::Program(bool withApplication)
    : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME"))
{
    // HOME changes before the application is created, so configuration written during a test lands
    // in the temporary folder and is removed with it.
    qputenv("HOME", home_.path().toLocal8Bit());
    QDir(home_.path()).mkpath(QStringLiteral(".config"));
    qputenv("XDG_CONFIG_HOME", configFolder().toLocal8Bit());
    loadTestLayouts();
    fw::setClock(&clock);
    fw::platform() = fw::Platform{&messageBox, &browser, &resources, &credentials};
    if (withApplication) {
        startup::createApplication();
        // Nothing leaves the machine: a closed loopback port until a test starts its own server.
        changeSettings() = Settings{unusedAddress, unusedAddress, unusedAddress};
    }
    // dialogsExpected is checked on every tick, so a test can switch it on and off while running.
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        if (dialogsExpected)
            return;
        // A window of the program that keeps the others from input is not a dialog box.
        if (QWidget* dialog = QApplication::activeModalWidget(); dialog && !fw::Window::fromWidget(dialog)) {
            // Closing the dialog lets a test that would wait on it go on; its title is kept so the
            // destructor can report it.
            unexpectedDialogs_ << dialog->windowTitle();
            dialog->close();
        }
    });
    watchdog_.start(100);
}

Program::~Program()
{
    if (!unexpectedDialogs_.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("unexpected modal dialog: ") + unexpectedDialogs_.join(u", ")),
                     __FILE__, __LINE__);
    // The application stops while the clock and recording services are still installed.
    startup::stop();
    fw::setClock(nullptr);
    fw::platform() = fw::Platform{};
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

QString Program::configFolder() const { return home_.path() + QStringLiteral("/.config"); }

void click(fw::Control& control)
{
    // Press and release both land at (2, 2), just inside the widget's top-left corner.
    QTest::mousePress(control.widget(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(control.widget(), Qt::LeftButton, {}, QPoint(2, 2));
}

void enter(fw::Control& control)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(control.widget(), &event);
}

void leave(fw::Control& control)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control.widget(), &event);
}

void settle()
{
    fw::registry::purgeClosed();
}

bool activate(fw::Window& window)
{
    QWidget* top = window.topLevel();
    if (!QTest::qWaitForWindowExposed(top))
        return false;
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

namespace {
template <class Value, class Ask>
Value answerOf(fw::CredentialStore& store, Value none, Ask ask)
{
    // The callback only records the value; whoever answers, at once or later, fills the optional,
    // and the loop below notices it.
    std::optional<Value> answer;
    ask(store, [&answer](const Value& value) { answer = value; });
    store.startNow();
    QDeadlineTimer deadline(30000);
    // Events are processed in slices of at most 50 ms until the answer comes or 30 s of real time
    // pass; with no answer the caller's fallback value is returned.
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return answer.value_or(none);
}
} // namespace

fw::Credential readNow(fw::CredentialStore& store, const QString& name)
{
    return answerOf<fw::Credential>(store, {fw::Credential::Unreadable, {}},
                                    [&](auto& s, auto done) { s.read(name, done); });
}

bool storeNow(fw::CredentialStore& store, const QString& name, const QString& value)
{
    return answerOf<bool>(store, false, [&](auto& s, auto done) { s.store(name, value, done); });
}

QStringList filesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList holding;
    // Hidden and system files are included so dot-files in the configuration folder are searched
    // too, and subfolders are searched as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped rather than reported.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            holding << file.fileName();
    }
    return holding;
}

} // namespace testing
