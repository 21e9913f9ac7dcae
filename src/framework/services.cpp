#include "framework/services.h"

#include "framework/dispatch.h"
#include "framework/picture.h"

#include <QApplication>
#include <QDesktopServices>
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

void useRealPlatform()
{
    static QtBrowser browser;
    static QtResources resources;
    static SecretServiceStore credentials(QStringLiteral("Ombrelux"));
    platform() = Platform{&qtMessageBox(), &browser, &resources, &credentials};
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

Credential ReadCredential(const QString& name)
{
    if (!platform().credentials)
        return {Credential::Unreadable, {}};
    return platform().credentials->read(name);
}

bool StoreCredential(const QString& name, const QString& value)
{
    return platform().credentials && platform().credentials->store(name, value);
}

Credential MemoryCredentialStore::read(const QString& name)
{
    if (unreadable)
        return {Credential::Unreadable, {}};
    const auto found = items.constFind(name);
    if (found == items.cend())
        return {Credential::Missing, {}};
    return {Credential::Found, *found};
}

bool MemoryCredentialStore::store(const QString& name, const QString& value)
{
    ++stores;
    if (failing)
        return false;
    items.insert(name, value);
    return true;
}

} // namespace fw
