#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace fw {

class Resources;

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
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual Credential read(const QString& name) = 0;
    // Creates the item or replaces its value; false when the store failed.
    virtual bool store(const QString& name, const QString& value) = 0;
};

// The Secret Service on the session bus (GNOME Keyring, KWallet...) through
// libsecret's synchronous calls, so no event of the program is delivered while
// it waits. Items carry the attributes application and name.
class SecretServiceStore final : public CredentialStore {
public:
    explicit SecretServiceStore(const QString& application);
    ~SecretServiceStore() override;
    SecretServiceStore(const SecretServiceStore&) = delete;
    SecretServiceStore& operator=(const SecretServiceStore&) = delete;
    Credential read(const QString& name) override;
    bool store(const QString& name, const QString& value) override;

private:
    struct WarmUp;
    void ready();
    QString application_;
    std::unique_ptr<WarmUp> warmUp_;
};

// The platform services the program uses, chosen at start-up; tests swap in doubles.
struct Platform {
    MessageBoxService* messageBox = nullptr;
    BrowserService* browser = nullptr;
    Resources* resources = nullptr; // none: pictures cannot be loaded
    CredentialStore* credentials = nullptr; // none: nothing can be read or stored
};

Platform& platform();
// Puts the real services in place (Qt's message box, browser and resources).
void useRealPlatform();
// Qt's modal message box alone, for tests that need its loop.
MessageBoxService& qtMessageBox();

void MsgBox(const QString& text);
// Opens an http or https address in the browser, without the spaces, tabs and
// line ends around it; anything else is not opened.
bool ShowURL(const QString& address);
Credential ReadCredential(const QString& name);
bool StoreCredential(const QString& name, const QString& value);

// Test doubles that record what the program asked for.
class RecordingMessageBox final : public MessageBoxService {
public:
    void show(const QString& text) override { texts.append(text); }
    QStringList texts;
};

class RecordingBrowser final : public BrowserService {
public:
    bool open(const QString& address) override;
    QStringList addresses;
};

// A credential store in memory that can be made to fail.
class MemoryCredentialStore final : public CredentialStore {
public:
    Credential read(const QString& name) override;
    bool store(const QString& name, const QString& value) override;
    QMap<QString, QString> items;
    bool unreadable = false; // reads fail
    bool failing = false;    // stores fail
    int stores = 0;          // stores asked for, failed ones included
};

bool isWebAddress(const QString& address);

} // namespace fw
