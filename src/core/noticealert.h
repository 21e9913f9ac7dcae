#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"

// A message that asks for the user's attention and goes away by itself after
// a count-down, unless the user stops it. Callers show it, then set its title
// and text; a message while one is open reuses it without restarting the count.
class noticealert final : public fw::Window {
public:
    noticealert() : fw::Window(QStringLiteral("noticealert")) {}

    fw::RoundRectangle* RoundRectangle5{};
    fw::RoundRectangle* RoundRectangle4{};
    fw::RoundRectangle* RoundRectangle3{};
    fw::StaticText* alerttitle{};
    fw::PushButton* PushButton1{};
    fw::StaticText* StaticText1{};
    fw::PushButton* PushButton2{};
    fw::EditField* alerttext{};
    fw::StaticText* errorsymbol3{};

    fw::Timer* Timer1{};

    void Timer1_Action();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void bindControls() override;
};

// Tells the user, in the alert, that something they changed was not saved and why.
void showNotSaved(const QString& message);
