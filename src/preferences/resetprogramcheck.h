#pragma once

#include "framework/controls.h"
#include "framework/window.h"

// Asks before the calculator window is rebuilt in its default look. While it
// is open the other windows take no input; nothing waits for the answer.
class resetprogramcheck final : public fw::Window {
public:
    resetprogramcheck() : fw::Window(QStringLiteral("resetprogramcheck")) {}

    fw::StaticText* StaticText1{};
    fw::StaticText* StaticText2{};
    fw::PushButton* PushButton1{};
    fw::PushButton* PushButton2{};

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void bindControls() override;
    void Event_Close() override;
};
