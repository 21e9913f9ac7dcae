#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "ui_aboutMac.h"

// The about window: name, version, a welcome text and a line on the update
// that the calculator window's check found.
class aboutMac final : public ui::aboutMac {
public:
    void Timer1_Action();
    bool updatedisplay_MouseDown(int x, int y);

protected:
    void bindControls() override;
    void Event_Open() override;
    void Event_Close() override;
};
