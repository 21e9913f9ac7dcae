#include "framework/services.h"

#include "framework/clock.h"
#include "framework/dispatch.h"
#include "framework/picture.h"
#include "framework/window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QUrl>

namespace fw {

namespace {

// The box belongs to no window: a timer or an answer during its loop may close
// the window it opens over, and the box has to outlive that. It opens centred
// over that window, and stays above every window of the program.
class FreeMessageBox final : public QMessageBox {
public:
    explicit FreeMessageBox(const QString& text)
        : QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok),
          over_(QApplication::activeWindow())
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box
        if (over_ && over_->isVisible() && !event->spontaneous()) {
            QRect frame = frameGeometry();
            frame.moveCenter(over_->frameGeometry().center());
            move(frame.topLeft());
        }
    }

private:
    QPointer<QWidget> over_;
};

class QtMessageBox final : public MessageBoxService {
public:
    void show(const QString& text) override
    {
        FreeMessageBox box(text);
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

MessageBoxService& qtMessageBox()
{
    static QtMessageBox messageBox;
    return messageBox;
}

void useRealPlatform(CredentialStore* keyring)
{
    static QtBrowser browser;
    static QtResources resources;
    platform() = Platform{&qtMessageBox(), &browser, &resources, keyring};
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

void MsgBox(const QString& text)
{
    if (!platform().messageBox)
        return;
    // The box opens over the windows as the handler has left them so far.
    ModalScope modal;
    platform().messageBox->show(text);
}

// Spaces, tabs and line ends around an address are dropped before it is
// checked: an address read from a text file usually ends in a line break.
bool ShowURL(const QString& address)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype from = 0, to = address.size();
    while (from < to && blank(address[from]))
        ++from;
    while (to > from && blank(address[to - 1]))
        --to;
    return platform().browser && platform().browser->open(address.mid(from, to - from));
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

void ReadCredential(const QString& name, const Window* context, CredentialStore::ReadAnswer answer)
{
    auto deliver = toContext<Credential>(context ? context->topLevel() : nullptr, std::move(answer));
    if (!platform().credentials)
        deliver({Credential::Unreadable, {}});
    else
        platform().credentials->read(name, std::move(deliver));
}

void StoreCredential(const QString& name, const QString& value, const Window* context,
                     CredentialStore::StoreAnswer answer)
{
    auto deliver = toContext<bool>(context ? context->topLevel() : nullptr, [answer = std::move(answer)](const bool& stored) { answer(stored); });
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

} // namespace fw
