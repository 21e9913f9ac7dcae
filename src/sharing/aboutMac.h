#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"

// The about window: name, version, a welcome text and a line on the update
// that the calculator window's check found.
class aboutMac final : public fw::Window {
public:
    aboutMac() : fw::Window(QStringLiteral("aboutMac")) {}

    fw::StaticText* updatedisplay{};
    fw::StaticText* ombreluxtitle{};
    fw::StaticText* StaticText6{};
    fw::Canvas* Canvas1{};
    fw::EditField* EditField2{};

    fw::Timer* Timer1{};

    void Timer1_Action();
    bool updatedisplay_MouseDown(int x, int y);

protected:
    void bindControls() override;
    void Event_Open() override;
    void Event_Close() override;
};
