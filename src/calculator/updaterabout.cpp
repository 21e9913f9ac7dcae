#include "calculator/maincalc.h"

#include "sharing/aboutMac.h"
#include "sharing/versionupdate.h"

// The calculator window's ways into the updater and the about window.

// "Get Update" on the update panel.
void maincalc::PushButton1_Action()
{
    fw::ref<versionupdate>().setVisible(true);
    StaticText1->setText(QStringLiteral("EVENT: Loaded Updater"));
}

void maincalc::about_menubar_Action() { fw::ref<aboutMac>().setVisible(true); }
