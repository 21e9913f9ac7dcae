#include "calculator/maincalc.h"

#include "sharing/twittermain.h"

// The picture on the calculation panel opens the posting window in this
// window's place; the posting window shows this one again when it is done.
bool maincalc::Canvas1_MouseDown(int, int)
{
    fw::ref<TwitterMain>().setVisible(true);
    Hide();
    return false;
}
