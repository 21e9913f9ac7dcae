#pragma once

#include <QString>
#include <QStringList>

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

// The platform services the program uses, chosen at start-up; tests swap in doubles.
struct Platform {
    MessageBoxService* messageBox = nullptr;
    BrowserService* browser = nullptr;
    Resources* resources = nullptr; // none: pictures cannot be loaded
};

Platform& platform();
// Puts the real services in place (Qt's message box, browser and resources).
void useRealPlatform();

void MsgBox(const QString& text);
bool ShowURL(const QString& address);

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

bool isWebAddress(const QString& address);

} // namespace fw
