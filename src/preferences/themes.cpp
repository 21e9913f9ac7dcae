#include "preferences/prefswindow.h"

// The theme buttons, pushed by the user or from code, and the timer that
// rebuilds the calculator window in its default look.

void prefswindow::PushButton1_Action() {}

void prefswindow::PushButton2_Action() {}

void prefswindow::PushButton4_Action() {}

void prefswindow::PushButton5_Action() {}

void prefswindow::PushButton6_Action() {}

void prefswindow::purpleparadise_Action() {}

void prefswindow::resettheme_Action() {}
