#include "windows/aboutMac.h"

#include "framework/application.h"
#include "framework/menu.h"
#include "framework/text.h"
#include "windows/maincalc.h"
#include "windows/prefswindow.h"
#include "windows/versionupdate.h"

namespace {
const QString offer = QStringLiteral("An update is available. Click for more details");

// The Preferences command is left to itself only while no about window is open.
void setPreferencesAutoEnable(bool on)
{
    const fw::Application* app = fw::Application::current();
    if (!app || !app->menuBar())
        return;
    if (auto* item = dynamic_cast<fw::PrefsMenuItem*>(fw::findItem(*app->menuBar(), QStringLiteral("preferences"))))
        item->setAutoEnable(on);
}
} // namespace

void aboutMac::bindControls()
{
    updatedisplay->onMouseDown = [this](int x, int y) { return updatedisplay_MouseDown(x, y); };
    Timer1->onAction = [this] { Timer1_Action(); };
}

void aboutMac::Event_Open()
{
    setPreferencesAutoEnable(false);
    ombreluxtitle->setText(QStringLiteral("Ombrelux for Mac"));
    fw::ref<prefswindow>().setVisible(true);
    StaticText6->setText(QStringLiteral("Version ") + fw::ref<prefswindow>().runningVersion());
    fw::ref<prefswindow>().Hide();
}

void aboutMac::Event_Close() { setPreferencesAutoEnable(true); }

// Once, shortly after opening: what the calculator window's update check found.
// A check that failed or is still waiting keeps the layout's "Unable to detect" line.
void aboutMac::Timer1_Action()
{
    const maincalc& calculator = fw::ref<maincalc>();
    if (calculator.updateOffered()) {
        updatedisplay->setUnderline(true);
        updatedisplay->setItalic(false);
        updatedisplay->setTextColor(fw::Color(0x0001FF));
        updatedisplay->setText(offer);
    } else if (!calculator.unabletocheck->visible() && !calculator.versioncheck->busy()) {
        updatedisplay->setText(QStringLiteral("No updates are currently available. You are up to date"));
    }
    Timer1->setMode(0);
}

bool aboutMac::updatedisplay_MouseDown(int, int)
{
    if (fw::text::equal(updatedisplay->text(), offer)) {
        fw::ref<versionupdate>().setVisible(true);
        Close();
    }
    return false;
}
