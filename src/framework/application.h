#pragma once

#include "framework/errors.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QApplication;
class QObject;
class QWidget;

namespace fw {

namespace transport {
class Loader;
}

class MenuBar;
class MenuItem;
class SecretServiceStore;

// The application object: its menu bar, the menu handlers bound by item name,
// and the handler of errors that escape every other handler.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();
    // Makes this the application object that the framework talks to.
    void Register();

    MenuBar* menuBar() const { return menuBar_; }
    void setMenuBar(MenuBar* menuBar);
    void bindMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool hasMenuHandler(const QString& itemName) const { return handlers_.contains(itemName); }
    // Chooses a menu item as the user does: its handler, or the platform's own action.
    void chooseMenuItem(const QString& itemName);

    virtual bool Event_UnhandledException(const RuntimeException&) { return false; }

    // Ends the event loop with this exit status.
    void Quit(int status = 0);
    // The status of the last quit asked for, if any.
    std::optional<int> quitStatus() const { return quitStatus_; }

    // Framework-internal.
    void reportUnhandled(const RuntimeException& error);
    void addShortcutsTo(QWidget& window);

private:
    void run(MenuItem& item);

    MenuBar* menuBar_ = nullptr;
    QHash<QString, std::function<bool()>> handlers_;
    std::unique_ptr<QObject> menuKeysFirst_;
    std::optional<int> quitStatus_;
};

// The toolkit itself: set up before anything else, shut down last.
class Framework {
public:
    // The name of the thread that reads the system's font list at start-up.
    static constexpr const char* fontReaderName = "ombrelux-fonts";

    Framework(int& argc, char** argv);
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
    int run();       // the event loop, until a quit
    // The exit status of the run. The keyring's call under way is cancelled
    // and its thread waited for at most keyringGrace: one held inside libsecret
    // for good does not hold the process.
    int shutdown();

    static constexpr std::chrono::milliseconds keyringGrace{1000};

private:
    void joinFontReader();
    void stopKeyring();

    std::unique_ptr<QApplication> app_;
    std::thread fontReader_; // reads the system's font list beside the start-up
    std::unique_ptr<transport::Loader> network_; // loads the HTTP client's module at the first request
    std::unique_ptr<SecretServiceStore> keyring_; // the credential store, and its thread
    int status_ = 0;
};

} // namespace fw
