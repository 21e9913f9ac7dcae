#pragma once

#include "framework/controls.h"
#include "framework/window.h"

// The update instructions: its button opens the download address and ends the program.
class updateinstructions final : public fw::Window {
public:
    updateinstructions() : fw::Window(QStringLiteral("updateinstructions")) {}

    fw::StaticText* StaticText1{};
    fw::EditField* EditField1{};
    fw::PushButton* PushButton1{};
    fw::StaticText* urltouse{};

    void PushButton1_Action();

protected:
    void bindControls() override;
};
