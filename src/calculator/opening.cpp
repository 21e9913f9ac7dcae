#include "calculator/maincalc.h"

#include "core/preferencesfile.h"
#include "framework/services.h"
#include "framework/text.h"
#include "preferences/prefswindow.h"

// What the calculator window does when it opens, the title cycle and the
// status line, the OS label, "Reset Application", the theme items of the
// toolbar, the one-second preferences flash and the enlarged result shown
// while the window is minimised.

namespace {

const QString mainTitle = QStringLiteral("Ombrelux - Arena Point Calculator");
const QString minimizedTitle = QStringLiteral("Estimated Points");
const fw::Color chosenColor(0xFF4F00);

// A saved theme and the preferences button that applies it again, in the order compared.
struct SavedTheme {
    const char* key;
    fw::PushButton* prefswindow::*button;
};
constexpr SavedTheme savedThemes[] = {
    {"classwhite", &prefswindow::PushButton2},
    {"blueneon", &prefswindow::PushButton4},
    {"greenglow", &prefswindow::PushButton5},
    {"fieryred", &prefswindow::PushButton6},
    {"purpleparadise", &prefswindow::purpleparadise},
};

void pushSavedTheme()
{
    const QString saved = PreferencesFile::GetPreff(QStringLiteral("savedtheme"));
    if (saved.isEmpty())
        return;
    for (const SavedTheme& theme : savedThemes)
        if (fw::text::equal(saved, QString::fromLatin1(theme.key))) {
            (fw::ref<prefswindow>().*theme.button)->Push();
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

    showmenubutton->setText(QStringLiteral("Version ") + fw::ref<prefswindow>().currentversion->text() + u'!');
    showmenubutton->setHelpTag(QStringLiteral("You are using version ")
                               + fw::ref<prefswindow>().currentversion->text() + u'!');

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

const maincalc::ThemeItem maincalc::themeItems[5] = {
    {&maincalc::black_menubar, &prefswindow::PushButton1, true},
    {&maincalc::Purple_menubar, &prefswindow::purpleparadise, false},
    {&maincalc::blueneon_menubar, &prefswindow::PushButton4, true},
    {&maincalc::green_menubar, &prefswindow::PushButton5, true},
    {&maincalc::fiery_menubar, &prefswindow::PushButton6, true},
};

// Each reference goes through the registry: a push or hide after the
// preferences window was closed reaches a fresh one.
void maincalc::themeItem_Action(const ThemeItem& theme)
{
    (fw::ref<prefswindow>().*theme.button)->Push();
    if (theme.hideAfter)
        fw::ref<prefswindow>().Hide();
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
    const std::pair<fw::StaticText*, const char*> sizes[] = {{v2click, "2v2"}, {v3click, "3v3"}, {v5click, "5v5"}};
    for (const auto& [label, size] : sizes)
        if (label->textColor() == chosenColor) {
            bigTeamSize->setText(QString::fromLatin1(size));
            break;
        }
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
