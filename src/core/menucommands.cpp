#include "core/ombrelux2.h"

#include "calculator/maincalc.h"
#include "core/noticealert.h"
#include "framework/services.h"
#include "framework/text.h"
#include "preferences/prefswindow.h"
#include "sharing/aboutMac.h"
#include "sharing/versionupdate.h"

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

// A theme command pushes one theme button of the preferences window.
struct ThemeCommand {
    fw::PushButton* prefswindow::*button;
    bool showFirst; // make the window visible before the push
    bool hideAfter; // hide it after the push: a fresh one when the push closed it
};

constexpr ThemeCommand defaultTheme{&prefswindow::PushButton1, true, true};
constexpr ThemeCommand whiteTheme{&prefswindow::PushButton2, false, false};
constexpr ThemeCommand blueTheme{&prefswindow::PushButton4, false, true};
constexpr ThemeCommand greenTheme{&prefswindow::PushButton5, false, true};
constexpr ThemeCommand redTheme{&prefswindow::PushButton6, false, true};
constexpr ThemeCommand purpleTheme{&prefswindow::purpleparadise, false, true};

bool pushThemeButton(const ThemeCommand& command)
{
    if (command.showFirst)
        fw::ref<prefswindow>().setVisible(true);
    (fw::ref<prefswindow>().*command.button)->Push();
    if (command.hideAfter)
        fw::ref<prefswindow>().Hide();
    return false;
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
    } else if (fw::ref<maincalc>().importantupdatedis->visible()) {
        showAlert(QStringLiteral("UPDATE AVAILABLE"),
                  QStringLiteral("There is an update available! Please update using the updater that was just "
                                 "launched, or visit the 'about' screen to update manually. You may also visit our "
                                 "website at: ")
                      + settings.productSite);
        fw::ref<versionupdate>().setVisible(true); // opens it, or shows the one there is as it stands
    } else {
        showAlert(QStringLiteral("No update available"),
                  QStringLiteral("There are no updates available for Ombrelux at this time. Please try again later.")
                      + eol + QStringLiteral("If you feel that this is an error, please visit ") + settings.productSite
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
    fw::ShowURL(settings.developerSite + QStringLiteral("/desktop/"));
    return false;
}

bool ombrelux2::_devblog_Action()
{
    fw::ShowURL(settings.developerSite + QStringLiteral("/desktop/devblog"));
    return false;
}

// Puts both panels in place at once, without sliding them.
bool ombrelux2::_loadcalculation_Action()
{
    fw::ref<maincalc>().welcomebox->setTop(366);
    fw::ref<maincalc>().ratingcalculate->setTop(71);
    fw::ref<maincalc>().StaticText1->setText(QStringLiteral("EVENT: New Calculation Screen Loaded..."));
    return false;
}

bool ombrelux2::_defaulttheme_Action() { return pushThemeButton(defaultTheme); }
bool ombrelux2::_whitetheme_Action() { return pushThemeButton(whiteTheme); }
bool ombrelux2::_bluetheme_Action() { return pushThemeButton(blueTheme); }
bool ombrelux2::_greentheme_Action() { return pushThemeButton(greenTheme); }
bool ombrelux2::_redtheme_Action() { return pushThemeButton(redTheme); }
bool ombrelux2::_purpletheme_Action() { return pushThemeButton(purpleTheme); }
