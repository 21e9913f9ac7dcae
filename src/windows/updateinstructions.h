#pragma once

#include "framework/controls.h"
#include "ui_updateinstructions.h"

// The update instructions: its button opens the download address and ends the program.
class updateinstructions final : public ui::updateinstructions {
public:
    void PushButton1_Action();

protected:
    void bindControls() override;
};
