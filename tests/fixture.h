#pragma once

#include "framework/clock.h"
#include "framework/picture.h"
#include "doubles.h"
#include "framework/services.h"
#include "framework/transport.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace fw {
class Control;
class Window;
}

namespace testing {

// A loopback address where nothing listens: requests to it are refused at once.
inline const QString unusedAddress = QStringLiteral("http://127.0.0.1:1");

// Pictures from the real resources, counting how often each id is read.
class CountingResources final : public fw::Resources {
public:
    std::unique_ptr<fw::Picture> picture(int id) override
    {
        ++reads[id];
        return missing.contains(id) ? nullptr : real.picture(id);
    }
    QMap<int, int> reads;
    QList<int> missing;

private:
    fw::QtResources real;
};

// The program as the tests drive it: a temporary home and configuration
// folder, the manual clock, recording message box and browser, a keyring
// in memory, the application object with its menu bar, and a watchdog that fails the test
// on any modal dialog. Tears all of it down again.
//
// Test code runs outside every handler, so the screen follows what it does
// at once; fw::dispatch() runs code as a handler, whose windows reach the
// screen when it returns. A handler that leaves no window visible asks the
// program to quit: startup::app()->quitStatus() shows it, and only a running
// event loop (QCoreApplication::exec()) ends.
class Program {
public:
    explicit Program(bool withApplication = true);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    fw::ManualClock clock;
    fw::transport::Loader network; // loads the HTTP client's module, as fw::Framework does
    fw::RecordingMessageBox messageBox;
    fw::RecordingBrowser browser;
    CountingResources resources;
    fw::MemoryCredentialStore credentials;
    // Set by a test that opens real modal boxes and closes them itself.
    bool dialogsExpected = false;
    QString configFolder() const;

private:
    QTemporaryDir home_;
    QTimer watchdog_;            // closes and reports any modal dialog a test did not expect
    QStringList unexpectedDialogs_;
    QByteArray oldHome_, oldConfig_;
};

// Mouse events delivered to a control's widget as the user makes them.
void click(fw::Control& control);
void enter(fw::Control& control);
void leave(fw::Control& control);
// Deletes windows that were closed, as the event loop would.
void settle();
// Makes the window the front one, as a click on it would; false when it never got there.
bool activate(fw::Window& window);

// A credential store's answer, the event loop running until it comes (up to 30 s
// of real time: Unreadable or false when none came).
fw::Credential readNow(fw::CredentialStore& store, const QString& name);
bool storeNow(fw::CredentialStore& store, const QString& name, const QString& value);

// Every file under a folder that holds these bytes (a secret must be in none).
QStringList filesHolding(const QString& folder, const QByteArray& bytes);

} // namespace testing
