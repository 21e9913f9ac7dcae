#include "windows/maincalc.h"

#include "core/estimate.h"
#include "core/preferencesfile.h"
#include "core/themes.h"
#include "framework/services.h"
#include "framework/text.h"
#include "windows/aboutMac.h"
#include "windows/prefswindow.h"

// What the calculator window does when it opens, the title cycle and the
// status line, the OS label, "Reset Application", the theme items of the
// toolbar, the one-second preferences flash and the enlarged result shown
// while the window is minimised.

namespace {

const QString mainTitle = QStringLiteral("Ombrelux - Arena Point Calculator");
const QString minimizedTitle = QStringLiteral("Estimated Points");

// A saved colour theme is applied again; the default look needs nothing, it
// is the window's own design.
void pushSavedTheme()
{
    const QString saved = PreferencesFile::GetPreff(QStringLiteral("savedtheme"));
    if (saved.isEmpty())
        return;
    for (const themes::Theme& theme : themes::all)
        if (theme.colours && fw::text::equal(saved, QString::fromLatin1(theme.key))) {
            prefswindow::pushThemeButton(theme, {});
            return;
        }
}

} // namespace

// --- opening -----------------------------------------------------------------------

void maincalc::Event_Open()
{
    OSVersion->setText(QStringLiteral("OS: Mac"));
    OSVersion->setHelpTag(QStringLiteral("OS: Mac OS X"));

    // The first read of the version creates the preferences window at start-up.
    requestUpdateStatus();
    requestNews();

    pushSavedTheme();

    if (fw::text::equal(PreferencesFile::GetPreff(QStringLiteral("calconstartup")), QStringLiteral("yes"))) {
        StaticText11_MouseDown(0, 0); // the panels as "Load Calculation Screen" places them
        fw::ref<prefswindow>().CheckBox1->setValue(true);
    }

    showmenubutton->setText(QStringLiteral("Version ") + fw::ref<prefswindow>().runningVersion() + u'!');
    showmenubutton->setHelpTag(QStringLiteral("You are using version ") + fw::ref<prefswindow>().runningVersion()
                               + u'!');

    fw::ref<prefswindow>().Hide();
}

// --- title cycle and status line ------------------------------------------------------

void maincalc::namechange_Action()
{
    const QString title = titlemain->text();
    QString next;
    if (fw::text::equal(title, QStringLiteral("Ombrelux")))
        next = QStringLiteral("Arena Point Calculator");
    else if (fw::text::equal(title, QStringLiteral("Arena Point Calculator")))
        next = showmenubutton->text();
    else if (fw::text::equal(title, showmenubutton->text()))
        next = QStringLiteral("Developed by Tobel");
    else if (fw::text::equal(title, QStringLiteral("Developed by Tobel")))
        next = QStringLiteral("Formula verified for 3.2+");
    else
        next = QStringLiteral("Ombrelux");
    titlemain->setText(next);
}

void maincalc::Timer1_Action()
{
    StaticText1->setText(QStringLiteral("Developed by Tobel on Thornmere (US) Alliance  // Halvine -")
                         + showmenubutton->text());
}

// --- OS label, reset and the toolbar's themes ---------------------------------------------

bool maincalc::OSVersion_MouseDown(int, int)
{
    fw::MsgBox(QStringLiteral(
        "This version of Ombrelux was programmed for Mac OS X 32bit and is running as MacOS32bit Universal Binary"));
    return false;
}

void maincalc::PushButton3_Action()
{
    Close();
    fw::ref<maincalc>().setVisible(true); // a fresh window, opened from its layout
}

void maincalc::themeItem_Action(const themes::Theme& theme)
{
    prefswindow::pushThemeButton(theme, theme.toolbar.push);
}

void maincalc::preftheme_Action()
{
    fw::ref<prefswindow>().setVisible(true);
    fw::ref<prefswindow>().Hide();
    preftheme->setMode(0);
}

// --- minimised result ------------------------------------------------------------------

void maincalc::Event_Minimize()
{
    RoundRectangle6->setVisible(true);
    bigrating->setText(pointsreturn->text());
    // With no size chosen the label keeps what it showed before.
    if (const std::optional<TeamSize> size = teamSizeByColour())
        bigTeamSize->setText(teamSizeName(*size));
    redominimize->setMode(2);
}

// Minimises again under the result's title; restoring and minimising run their
// handlers on the way, and the timer switches itself off last.
void maincalc::redominimize_Action()
{
    Restore();
    setTitle(minimizedTitle);
    Minimize();
    redominimize->setMode(0);
}

void maincalc::Event_Restore()
{
    RoundRectangle6->setVisible(false);
    redominimize->setMode(0);
    setTitle(mainTitle);
}

void maincalc::about_menubar_Action() { fw::ref<aboutMac>().setVisible(true); }
