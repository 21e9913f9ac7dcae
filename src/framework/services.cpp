#include "framework/services.h"

#include "framework/clock.h"
#include "framework/dispatch.h"
#include "framework/picture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace fw {

namespace {

class QtMessageBox final : public MessageBoxService {
public:
    void show(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
};

class QtBrowser final : public BrowserService {
public:
    bool open(const QString& address) override
    {
        return isWebAddress(address) && QDesktopServices::openUrl(QUrl(address));
    }
};

} // namespace

Platform& platform()
{
    static Platform p;
    return p;
}

void useRealPlatform()
{
    static QtMessageBox messageBox;
    static QtBrowser browser;
    static QtResources resources;
    static SecretServiceStore credentials(QStringLiteral("Ombrelux"));
    platform() = Platform{&messageBox, &browser, &resources, &credentials};
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

bool RecordingBrowser::open(const QString& address)
{
    if (!isWebAddress(address))
        return false;
    addresses.append(address);
    return true;
}

void MsgBox(const QString& text)
{
    if (!platform().messageBox)
        return;
    // The box opens over the windows as the handler has left them so far.
    ModalScope modal;
    platform().messageBox->show(text);
}

bool ShowURL(const QString& address)
{
    return platform().browser && platform().browser->open(address);
}

namespace {
// The answer runs as a handler, and only while its window (or other context)
// lives.
template <class Value>
std::function<void(const Value&)> toContext(QObject* context, std::function<void(const Value&)> handler)
{
    return [guarded = context != nullptr, guard = QPointer<QObject>(context), handler = std::move(handler)](
               const Value& value) {
        if (!guarded || guard)
            dispatch([&] { handler(value); });
    };
}
} // namespace

void ReadCredential(const QString& name, QObject* context, CredentialStore::ReadAnswer answer)
{
    auto deliver = toContext<Credential>(context, std::move(answer));
    if (!platform().credentials)
        deliver({Credential::Unreadable, {}});
    else
        platform().credentials->read(name, std::move(deliver));
}

void StoreCredential(const QString& name, const QString& value, QObject* context, CredentialStore::StoreAnswer answer)
{
    auto deliver = toContext<bool>(context, [answer = std::move(answer)](const bool& stored) { answer(stored); });
    if (!platform().credentials)
        deliver(false);
    else
        platform().credentials->store(name, value, [deliver = std::move(deliver)](bool stored) { deliver(stored); });
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    bool late = false;
    Timer limit(QStringLiteral("waitLimit"), 0, ms);
    limit.onAction = [&] { late = true; };
    limit.setMode(1);
    // Other handlers run meanwhile, as under a message box.
    ModalScope modal;
    while (!done() && !late)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    limit.retire();
    return done();
}

void MemoryCredentialStore::read(const QString& name, ReadAnswer answer)
{
    auto respond = [this, name, answer = std::move(answer)] {
        if (unreadable)
            answer({Credential::Unreadable, {}});
        else if (const auto found = items.constFind(name); found == items.cend())
            answer({Credential::Missing, {}});
        else
            answer({Credential::Found, *found});
    };
    if (held)
        held_.push_back(std::move(respond));
    else
        respond();
}

void MemoryCredentialStore::store(const QString& name, const QString& value, StoreAnswer answer)
{
    ++stores;
    auto respond = [this, name, value, answer = std::move(answer)] {
        if (!failing)
            items.insert(name, value);
        answer(!failing);
    };
    if (held)
        held_.push_back(std::move(respond));
    else
        respond();
}

void MemoryCredentialStore::answerHeld()
{
    std::vector<std::function<void()>> waiting;
    waiting.swap(held_);
    for (const auto& respond : waiting)
        respond();
}

} // namespace fw
