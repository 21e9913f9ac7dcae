#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "ui_prefswindow.h"

struct ThemePreview;

// The preferences window: the start-up and update settings, the six theme
// buttons with their previews, and the Twitter login. It also holds values the
// whole program reads: the version, the login fields and the settings boxes.
class prefswindow final : public ui::prefswindow {
public:
    // Settings, login, cover and the window's own buttons.
    void CheckBox1_Action();
    void updateignore_Action();
    void twitterUsername_TextChange();
    void twitterPassword_TextChange();
    void PushButton8_Action();
    void PushButton9_Action();
    void BevelButton1_Action();
    void PushButton7_Action();

    // Theme buttons and the timer that rebuilds the calculator window.
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    void purpleparadise_Action();
    void resettheme_Action();

    // Preview, badge and description while the pointer is over a theme button.
    void themeButton_MouseEnter(const ThemePreview& theme);
    void themeButton_MouseExit(const ThemePreview& theme);

protected:
    void bindControls() override;
    void Event_Open() override;
};
