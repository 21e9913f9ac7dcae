#include "preferences/resetprogramcheck.h"

#include "preferences/prefswindow.h"

void resetprogramcheck::bindControls()
{
    FW_BIND(StaticText1);
    FW_BIND(StaticText2);
    FW_BIND(PushButton1);
    FW_BIND(PushButton2);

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
