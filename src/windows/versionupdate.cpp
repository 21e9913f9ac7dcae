#include "windows/versionupdate.h"

#include "core/settings.h"
#include "core/versionfiles.h"
#include "windows/prefswindow.h"
#include "windows/updateinstructions.h"

void versionupdate::bindControls()
{
    getupdatedetails->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                              const QString& body) {
        getupdatedetails_PageReceived(url, status, headers, body);
    };
    getupdatedetails->onError = [this](int code) { getupdatedetails_Error(code); };
    getmacurl->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                       const QString& body) { getmacurl_PageReceived(url, status, headers, body); };
    BevelButton1->onAction = [this] { BevelButton1_Action(); };
    PushButton1->onAction = [this] { PushButton1_Action(); };
    BevelButton2->onAction = [this] { BevelButton2_Action(); };
}

// Each fresh updater asks again; a hidden one shown again does not.
void versionupdate::Event_Open()
{
    const Settings settings = appSettings();
    getupdatedetails->Get(versionFileAddress(settings, fw::ref<prefswindow>().runningVersion(),
                                             QStringLiteral("updatedetails.txt")));
    getmacurl->Get(sharedVersionFileAddress(settings, QStringLiteral("macurl.txt")));
    getpcurl->Get(sharedVersionFileAddress(settings, QStringLiteral("pcurl.txt")));
    fw::ref<prefswindow>().Hide();
}

// Whatever the status, the answer is the update details: an error page is shown as such.
void versionupdate::getupdatedetails_PageReceived(const QString&, int, const fw::HttpHeaders&, const QString& body)
{
    updatedetails->setText(body);
    updatedetails->setItalic(false);
    updatedetails->setVisible(false);
    updatedetails->setVisible(true);
    setTitle(QStringLiteral("Updater - ") + body);
    StaticText1->setText(StaticText1->text() + body);
    PushButton1->setVisible(false);
}

void versionupdate::getupdatedetails_Error(int)
{
    updatedetails->setText(QStringLiteral("Unable to connect. Please visit ") + appSettings().developerSite +
                           QStringLiteral("/desktop or relaunch the application to try again."));
    PushButton1->setVisible(true);
}

void versionupdate::getmacurl_PageReceived(const QString&, int, const fw::HttpHeaders&, const QString& body)
{
    macurl->setText(body);
}

// The close icon.
void versionupdate::BevelButton1_Action() { Close(); }

// "Click to try again.": a fresh updater in place of this one, which asks again.
void versionupdate::PushButton1_Action()
{
    Close();
    fw::ref<versionupdate>().setVisible(true);
}

// "Download Update": the instructions take the address as it stands now; this
// window stays, hidden, with its requests.
void versionupdate::BevelButton2_Action()
{
    fw::ref<updateinstructions>().setVisible(true);
    fw::ref<updateinstructions>().urltouse->setText(macurl->text());
    Hide();
}
