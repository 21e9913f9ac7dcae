#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "ui_noticealert.h"

// A message that asks for the user's attention and goes away by itself after
// a count-down, unless the user stops it. Callers show it, then set its title
// and text; a message while one is open reuses it without restarting the count.
class noticealert final : public ui::noticealert {
public:
    void Timer1_Action();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void bindControls() override;
};

// Tells the user, in the alert, that something they changed was not saved and why.
void showNotSaved(const QString& message);
