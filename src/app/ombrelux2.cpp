#include "app/ombrelux2.h"

#include "core/themes.h"
#include "framework/services.h"
#include "framework/text.h"
#include "windows/aboutMac.h"
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "windows/prefswindow.h"
#include "windows/versionupdate.h"

// The menu commands and the answer to an error no handler caught. They keep no
// state: every step reaches its window through the registry anew, so a window
// that a step closed is created again by the next one. All return false.

namespace {

// The alert is made visible first, then takes its heading and message.
void showAlert(const QString& heading, const QString& message)
{
    fw::ref<noticealert>().setVisible(true);
    fw::ref<noticealert>().alerttitle->setText(heading);
    fw::ref<noticealert>().alerttext->setText(message);
}

} // namespace

bool ombrelux2::Event_UnhandledException(const fw::RuntimeException& error)
{
    showAlert(QStringLiteral("Ombrelux has experienced an error"), error.text());
    return false;
}

// Reports the check the calculator window made when it opened; a failure wins
// over an offered update.
bool ombrelux2::_Checkupdates_Action()
{
    const QString eol = fw::text::EndOfLine;
    if (fw::ref<maincalc>().unabletocheck->visible()) {
        const QString code = fw::ref<maincalc>().unabletocheck->text();
        const QString guess =
            fw::text::equal(code, QStringLiteral("103"))
                ? QStringLiteral("Ombrelux guesses: Error code 103 generally means no internet connection. "
                                 "Do you have an internet connection? Is Ombrelux being blocked by a firewall?")
                : QStringLiteral("Ombrelux guesses: No Idea!");
        showAlert(QStringLiteral("ERROR"), QStringLiteral("Unable to check for updates. Error code: ") + code
                                               + QStringLiteral(" please send this code to me immediatly!") + eol
                                               + eol + guess);
    } else if (fw::ref<maincalc>().updateOffered()) {
        showAlert(QStringLiteral("UPDATE AVAILABLE"),
                  QStringLiteral("There is an update available! Please update using the updater that was just "
                                 "launched, or visit the 'about' screen to update manually. You may also visit our "
                                 "website at: ")
                      + appSettings().productSite);
        fw::ref<versionupdate>().setVisible(true); // opens it, or shows the one there is as it stands
    } else {
        showAlert(QStringLiteral("No update available"),
                  QStringLiteral("There are no updates available for Ombrelux at this time. Please try again later.")
                      + eol + QStringLiteral("If you feel that this is an error, please visit ") + appSettings().productSite
                      + QStringLiteral(" today!"));
    }
    return false;
}

bool ombrelux2::_aboutus_Action()
{
    fw::ref<aboutMac>().setVisible(true);
    return false;
}

bool ombrelux2::_preferences_Action()
{
    fw::ref<prefswindow>().Show();
    fw::ref<prefswindow>().PushButton9->setVisible(true); // the cover over the Twitter tab, every time
    return false;
}

bool ombrelux2::_visitsite_Action()
{
    fw::ShowURL(appSettings().developerSite + QStringLiteral("/desktop/"));
    return false;
}

bool ombrelux2::_devblog_Action()
{
    fw::ShowURL(appSettings().developerSite + QStringLiteral("/desktop/devblog"));
    return false;
}

// Puts both panels in place at once, without sliding them.
bool ombrelux2::_loadcalculation_Action()
{
    fw::ref<maincalc>().welcomebox->setTop(maincalc::welcomeAway);
    fw::ref<maincalc>().ratingcalculate->setTop(maincalc::calculationInPlace);
    fw::ref<maincalc>().StaticText1->setText(QStringLiteral("EVENT: New Calculation Screen Loaded..."));
    return false;
}

// A theme command pushes its theme button in the preferences window.
bool ombrelux2::theme_Action(const themes::Theme& theme)
{
    prefswindow::pushThemeButton(theme, theme.menu.push);
    return false;
}
