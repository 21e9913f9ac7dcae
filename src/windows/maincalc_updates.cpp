#include "windows/maincalc.h"

#include "core/preferencesfile.h"
#include "core/settings.h"
#include "core/versionfiles.h"
#include "framework/text.h"
#include "windows/prefswindow.h"
#include "windows/versionupdate.h"

// The update check and the news, asked of the developer's site each time the
// window opens: an offered update widens the window to show the update panel
// with its blinking heading; the news fills the welcome panel's news field.

namespace {

constexpr int narrowWidth = 426;
constexpr int updatePanelWidth = 575;

// A version file for the running version; the version is read anew each time.
QString versionFile(const QString& file)
{
    return versionFileAddress(appSettings(), fw::ref<prefswindow>().runningVersion(), file);
}

void redraw(fw::Control* control)
{
    control->setVisible(false);
    control->setVisible(true);
}

} // namespace

void maincalc::requestUpdateStatus() { versioncheck->Get(versionFile(QStringLiteral("updatestatus.txt"))); }

void maincalc::requestNews() { getnews->Get(versionFile(QStringLiteral("news.txt"))); }

// --- update status --------------------------------------------------------------------

// Only the exact word offers an update; any other body, an error page too, offers none.
void maincalc::versioncheck_PageReceived(const QString&, int, const fw::HttpHeaders&, const QString& body)
{
    updatestatus->setText(body);
    if (!fw::text::equal(updatestatus->text(), QStringLiteral("yesupdate")))
        return;
    importantupdatedis->setVisible(true);
    getupdatetext->Get(versionFile(QStringLiteral("updatetext.txt")));
    if (fw::text::equal(PreferencesFile::GetPreff(QStringLiteral("ignoreupdates")), QStringLiteral("yes")))
        fw::ref<prefswindow>().updateignore->setValue(true); // the panel stays out of view
    else
        setWidth(updatePanelWidth);
}

// The code waits in the hidden label for the Check for Updates command.
void maincalc::versioncheck_Error(int code)
{
    unabletocheck->setVisible(true);
    unabletocheck->setText(fw::text::str(code));
}

void maincalc::getupdatetext_PageReceived(const QString&, int, const fw::HttpHeaders&, const QString& body)
{
    updatetext->setText(body);
}

void maincalc::updatetextflash_Action() { updateavailbletext->setVisible(!updateavailbletext->visible()); }

// "Ignore Update" stores nothing: the next window offers the update again.
void maincalc::PushButton2_Action()
{
    setWidth(narrowWidth);
    StaticText1->setText(QStringLiteral("EVENT: Update Ignored"));
    updatetextflash->setMode(0);
}

// --- news ----------------------------------------------------------------------------------

void maincalc::getnews_PageReceived(const QString&, int, const fw::HttpHeaders&, const QString& body)
{
    newstimeout->setMode(0);
    newsdisplay->setText(body);
    StaticText1->setText(QStringLiteral("Ombrelux has contacted a server via the internet. Reason: To get news"));
    redraw(newsdisplay);
}

void maincalc::getnews_Error(int)
{
    newstimeout->setMode(0);
    newsdisplay->setText(QStringLiteral(
        "Ombrelux was unable to connect to news servers. You should ensure you have a valid internet connection"));
}

// Only a message while the news is slow: the request goes on.
void maincalc::newstimeout_Action()
{
    newsdisplay->setText(errorblocked->text());
    redraw(newsdisplay);
}

// "Get Update" on the update panel opens the updater.
void maincalc::PushButton1_Action()
{
    fw::ref<versionupdate>().setVisible(true);
    StaticText1->setText(QStringLiteral("EVENT: Loaded Updater"));
}
