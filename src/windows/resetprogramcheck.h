#pragma once

#include "framework/controls.h"
#include "ui_resetprogramcheck.h"

// Asks before the calculator window is rebuilt in its default look. While it
// is open the other windows take no input; nothing waits for the answer.
class resetprogramcheck final : public ui::resetprogramcheck {
public:
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void bindControls() override;
    void Event_Close() override;
};
