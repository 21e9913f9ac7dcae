#include "framework/application.h"

#include "framework/dispatch.h"
#include "framework/firstframe.h"
#include "framework/marks.h"
#include "framework/menu.h"
#include "framework/services.h"
#include "framework/transport.h"
#include "framework/window.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QThread>

#include <algorithm>

namespace fw {

namespace {
Application* currentApp = nullptr;

// The text editing the platform does for the Edit menu's items.
void editFocused(const QString& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        const bool editable = !line->isReadOnly();
        if (command == u"EditUndo" && editable) line->undo();
        else if (command == u"EditCut" && editable) line->cut();
        else if (command == u"EditCopy") line->copy();
        else if (command == u"EditPaste" && editable) line->paste();
        else if (command == u"EditClear" && editable) line->del();
        else if (command == u"EditSelectAll") line->selectAll();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        const bool editable = !text->isReadOnly();
        if (command == u"EditUndo" && editable) text->undo();
        else if (command == u"EditCut" && editable) text->cut();
        else if (command == u"EditCopy") text->copy();
        else if (command == u"EditPaste" && editable) text->paste();
        else if (command == u"EditClear" && editable) text->textCursor().removeSelectedText();
        else if (command == u"EditSelectAll") text->selectAll();
    }
}

void makeActions(Application& app, MenuItem& parent)
{
    for (int i = 0; i < parent.Count(); ++i) {
        MenuItem* item = parent.Item(i);
        if (item->Count() > 0) {
            makeActions(app, *item);
            continue;
        }
        if (item->isSeparator())
            continue;
        auto* action = new QAction(item->Text());
        action->setObjectName(item->Name());
        QString keys = item->KeyboardShortcut();
        keys.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        if (dynamic_cast<QuitMenuItem*>(item))
            action->setMenuRole(QAction::QuitRole);
        else if (dynamic_cast<PrefsMenuItem*>(item))
            action->setMenuRole(QAction::PreferencesRole);
        else if (dynamic_cast<AppleMenuItem*>(item))
            action->setMenuRole(QAction::AboutRole);
        else
            action->setMenuRole(QAction::NoRole);
        const QString name = item->Name();
        QObject::connect(action, &QAction::triggered, action, [&app, name] { app.chooseMenuItem(name); });
        item->setAction(action);
    }
}

void collectActions(const MenuItem& parent, QList<QAction*>& actions)
{
    for (int i = 0; i < parent.Count(); ++i) {
        const MenuItem* item = parent.Item(i);
        if (item->action())
            actions.append(item->action());
        collectActions(*item, actions);
    }
}

// On X11 a focused text field claims some Ctrl keys for itself (Ctrl+U clears
// the line), which would hide the menu's shortcut for the same keys. The
// menu's shortcuts come first; its Edit items do what the field would do.
class MenuKeysFirst final : public QObject {
public:
    explicit MenuKeysFirst(const Application& app) : app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !app_.menuBar()
            || !(qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)))
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        QList<QAction*> actions;
        collectActions(*app_.menuBar(), actions);
        return std::any_of(actions.cbegin(), actions.cend(),
                           [&](const QAction* a) { return a->isEnabled() && a->shortcut() == pressed; });
    }

private:
    const Application& app_;
};
} // namespace

Application::Application() = default;

Application::~Application()
{
    if (currentApp != this)
        return;
    currentApp = nullptr;
    setApplicationHooks({});
    setWindowMenus(nullptr);
}

Application* Application::current() { return currentApp; }

void Application::Register()
{
    currentApp = this;
    setApplicationHooks({[this](const RuntimeException& error) { reportUnhandled(error); }, [this] { Quit(0); }});
    // A window built from a layout gets the menu's shortcuts, and the menu bar when it asks for one.
    setWindowMenus([this](QMainWindow& window, bool withMenuBar) {
        if (withMenuBar && menuBar_)
            installMenuBar(window, *menuBar_);
        addShortcutsTo(window);
    });
}

void Application::setMenuBar(MenuBar* menuBar)
{
    menuBar_ = menuBar;
    if (menuBar_)
        makeActions(*this, *menuBar_);
    if (menuBar_ && !menuKeysFirst_ && qApp) {
        menuKeysFirst_ = std::make_unique<MenuKeysFirst>(*this);
        qApp->installEventFilter(menuKeysFirst_.get());
    }
}

void Application::bindMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    handlers_.insert(itemName, std::move(handler));
}

void Application::chooseMenuItem(const QString& itemName)
{
    MenuItem* item = menuBar_ ? findItem(*menuBar_, itemName) : nullptr;
    if (item && item->AutoEnable())
        run(*item);
}

void Application::run(MenuItem& item)
{
    if (auto handler = handlers_.constFind(item.Name()); handler != handlers_.cend()) {
        const auto& bound = *handler;
        dispatch([&bound] { bound(); });
        return;
    }
    // What the platform does with the items the program leaves alone.
    if (dynamic_cast<QuitMenuItem*>(&item)) {
        Quit(0);
    } else if (item.Name() == u"CloseWindow") {
        if (Window* front = Window::fromWidget(QApplication::activeWindow()))
            dispatch([front] { front->closeByUser(); });
    } else if (item.Name().startsWith(u"Edit")) {
        editFocused(item.Name());
    }
}

void Application::Quit(int status)
{
    quitStatus_ = status;
    // Outside a running loop (start-up, tests driving handlers directly) the
    // request is kept: Framework::run() then ends at once with it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(status);
}

void Application::reportUnhandled(const RuntimeException& error)
{
    // Whatever the handler answers, the program goes on with its event loop:
    // the error ended only the handler it escaped from.
    try {
        Event_UnhandledException(error);
    } catch (...) {
        // The handler could not report it; the message box still can.
        MsgBox(error.text());
    }
}

void Application::addShortcutsTo(QWidget& window)
{
    if (!menuBar_)
        return;
    QList<QAction*> actions;
    collectActions(*menuBar_, actions);
    window.addActions(actions);
}

// --- Framework ----------------------------------------------------------------------

Framework::Framework(int& argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Ombrelux"));
    QApplication::setDesktopFileName(QStringLiteral("ombrelux"));
    app_ = std::make_unique<QApplication>(argc, argv);
    FW_MARK(QStringLiteral("QApplication"));
    // The first text anywhere needs the font list, which fontconfig takes about
    // 10 ms to read; read on a thread, it comes while the first window is being
    // built. Qt guards its font database with a lock, so the window's first text
    // waits only for what is left.
    fontReader_ = std::thread([] {
        pthread_setname_np(pthread_self(), fontReaderName);
        QFontDatabase::families();
    });
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    FW_MARK(QStringLiteral("style"));
    QApplication::setQuitOnLastWindowClosed(false); // windows close through the framework
    network_ = std::make_unique<transport::Loader>();
    keyring_ = std::make_unique<SecretServiceStore>(QStringLiteral("Ombrelux"));
    useRealPlatform(keyring_.get());
}

Framework::~Framework()
{
    stopKeyring();
    network_.reset();
    joinFontReader();
}

void Framework::stopKeyring()
{
    if (!keyring_)
        return;
    if (platform().credentials == keyring_.get())
        platform().credentials = nullptr;
    keyring_->stop(keyringGrace);
    keyring_.reset();
}

void Framework::joinFontReader()
{
    if (fontReader_.joinable())
        fontReader_.join();
}

int Framework::run()
{
    const Application* app = Application::current();
    if (app && app->quitStatus()) // asked for before the loop could run
        return status_ = *app->quitStatus();
    status_ = QApplication::exec();
    return status_;
}

int Framework::shutdown()
{
    joinFontReader(); // it reads through the application's platform
    // The keyring first: its thread may wait to load behind the module's load,
    // and must find the quit when its turn comes.
    stopKeyring();    // its answers come through the application's event loop
    network_.reset(); // a module not loaded yet is not loaded after the quit
    app_.reset();
    return status_;
}

} // namespace fw
