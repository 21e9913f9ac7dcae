#pragma once

#include "framework/services.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fw {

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

// A credential store in memory that can be made to fail. It answers at
// once, or, while held, when answerHeld() is called.
class MemoryCredentialStore final : public CredentialStore {
public:
    void read(const QString& name, ReadAnswer answer) override;
    void store(const QString& name, const QString& value, StoreAnswer answer) override;
    void answerHeld(); // gives the held requests their answers, in order
    QMap<QString, QString> items;
    bool unreadable = false; // reads fail
    bool failing = false;    // stores fail
    bool held = false;       // requests wait for answerHeld()
    int stores = 0;          // stores asked for, failed ones included

private:
    std::vector<std::function<void()>> held_;
};

} // namespace fw
