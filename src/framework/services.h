#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace fw {

class Resources;
class Window;

// A modal message box with one text.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void show(const QString& text) = 0;
};

// The user's default web browser.
class BrowserService {
public:
    virtual ~BrowserService() = default;
    // Opens an http or https address; anything else is refused.
    virtual bool open(const QString& address) = 0;
};

// What reading an item of the credential store found.
struct Credential {
    enum Status {
        Found,      // the item exists; its value may be empty
        Missing,    // the store holds no item of that name
        Unreadable, // the store could not be reached, was locked or failed
    };
    Status status = Missing;
    QString value;
};

// The desktop's store of secrets: one value under each name. Nothing here
// keeps a secret anywhere else, logs it or puts it in an error text.
// Answers come on the main thread through the event loop (a test double may
// answer at once); nothing the store does holds a window.
class CredentialStore {
public:
    using ReadAnswer = std::function<void(const Credential&)>;
    using StoreAnswer = std::function<void(bool stored)>; // false when the store failed
    virtual ~CredentialStore() = default;
    virtual void read(const QString& name, ReadAnswer answer) = 0;
    // Creates the item or replaces its value.
    virtual void store(const QString& name, const QString& value, StoreAnswer answer) = 0;
    // A value is needed now: stop holding requests back for the first paint.
    virtual void startNow() { }
};

// The Secret Service on the session bus (GNOME Keyring, KWallet...). Items
// carry the attributes application and name. libsecret's calls may wait on
// the bus for good, so they run one at a time on a thread of their own, which
// starts after the first window has painted (or when a value is needed).
class SecretServiceStore final : public CredentialStore {
public:
    explicit SecretServiceStore(const QString& application);
    // Stops as stop() does, waiting at most a second.
    ~SecretServiceStore() override;
    SecretServiceStore(const SecretServiceStore&) = delete;
    SecretServiceStore& operator=(const SecretServiceStore&) = delete;
    void read(const QString& name, ReadAnswer answer) override;
    void store(const QString& name, const QString& value, StoreAnswer answer) override;
    void startNow() override;
    // Cancels the call under way and drops the rest: no answer comes after
    // this, and later requests fail. Waits for the thread at most the time
    // given; false when it is still inside libsecret, where it is left to end
    // with the process.
    bool stop(std::chrono::milliseconds longest);

private:
    struct Lane;
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// The platform services the program uses, chosen at start-up; tests swap in doubles.
struct Platform {
    MessageBoxService* messageBox = nullptr;
    BrowserService* browser = nullptr;
    Resources* resources = nullptr; // none: pictures cannot be loaded
    CredentialStore* credentials = nullptr; // none: nothing can be read or stored
};

Platform& platform();
// Puts the real services in place (Qt's message box, browser and resources),
// with the keyring given (none: nothing can be read or stored).
void useRealPlatform(CredentialStore* keyring);
// Qt's modal message box alone, for tests that need its loop.
MessageBoxService& qtMessageBox();

void MsgBox(const QString& text);
// Opens an http or https address in the browser, without the spaces, tabs and
// line ends around it; anything else is not opened.
bool ShowURL(const QString& address);
// The answer runs as a handler while the context window lives (always, without one); no
// store answers as unreadable or failed.
void ReadCredential(const QString& name, const Window* context, CredentialStore::ReadAnswer answer);
void StoreCredential(const QString& name, const QString& value, const Window* context,
                     CredentialStore::StoreAnswer answer);
// Runs the event loop, windows painting and handlers running, until done()
// holds or ms have passed on the framework's clock; whether done() held.
bool WaitFor(const std::function<bool()>& done, int ms);

bool isWebAddress(const QString& address);

} // namespace fw
