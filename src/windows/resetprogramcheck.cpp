#include "windows/resetprogramcheck.h"

#include "windows/maincalc.h"
#include "windows/prefswindow.h"

#include <algorithm>

void resetprogramcheck::bindControls()
{
    PushButton1->onAction = [this] { PushButton1_Action(); };
    PushButton2->onAction = [this] { PushButton2_Action(); };
}

// "YES": the preferences window's timer rebuilds the calculator window a little later.
void resetprogramcheck::PushButton1_Action()
{
    fw::ref<prefswindow>().resettheme->setMode(2);
    Close();
}

// "NO", like the close box, only closes; the default look is stored already.
void resetprogramcheck::PushButton2_Action() { Close(); }

// The program ends with its last visible window. With nothing else on screen
// (the calculator window closed, the preferences window hidden) the calculator
// window shows, whatever the answer, so the program goes on.
void resetprogramcheck::Event_Close()
{
    const std::vector<fw::Window*> open = fw::registry::windows();
    if (std::none_of(open.cbegin(), open.cend(), [this](const fw::Window* w) { return w != this && w->visible(); }))
        fw::ref<maincalc>().setVisible(true);
}
