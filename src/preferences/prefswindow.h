#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"

namespace themes {
struct Push;
struct Theme;
}

// The preferences window: the start-up and update settings, the six theme
// buttons with their previews, and the Twitter login. It also holds values the
// whole program reads: the version, the login fields and the settings boxes.
class prefswindow final : public fw::Window {
public:
    prefswindow() : fw::Window(QStringLiteral("prefswindow")) {}

    fw::TabPanel* TabPanel1{};
    fw::RoundRectangle* RoundRectangle2{};
    fw::StaticText* StaticText1{};
    fw::StaticText* currentversion{};
    fw::BevelButton* BevelButton1{};
    fw::PushButton* PushButton7{};
    fw::RoundRectangle* RoundRectangle1{};
    fw::EditField* themedescription{};
    fw::StaticText* StaticText6{};
    fw::PushButton* PushButton1{};
    fw::PushButton* PushButton2{};
    fw::Canvas* preview{};
    fw::Canvas* Canvas1{};
    fw::PushButton* PushButton4{};
    fw::StaticText* StaticText8{};
    fw::StaticText* StaticText9{};
    fw::PushButton* PushButton5{};
    fw::PushButton* PushButton6{};
    fw::StaticText* StaticText10{};
    fw::StaticText* StaticText11{};
    fw::StaticText* StaticText12{};
    fw::CheckBox* CheckBox1{};
    fw::StaticText* StaticText13{};
    fw::StaticText* StaticText14{};
    fw::CheckBox* updateignore{};
    fw::StaticText* StaticText2{};
    fw::StaticText* StaticText15{};
    fw::Canvas* Canvas2{};
    fw::StaticText* StaticText16{};
    fw::StaticText* StaticText17{};
    fw::StaticText* StaticText18{};
    fw::StaticText* StaticText19{};
    fw::EditField* twitterUsername{};
    fw::EditField* twitterPassword{};
    fw::StaticText* StaticText20{};
    fw::PushButton* PushButton8{};
    fw::PushButton* PushButton9{};

    fw::Timer* resettheme{};

    // Settings, login, cover and the window's own buttons.
    void CheckBox1_Action();
    void updateignore_Action();
    void twitterUsername_TextChange();
    void twitterPassword_TextChange();
    void PushButton8_Action();
    void PushButton9_Action();
    void BevelButton1_Action();
    void PushButton7_Action();

    // Theme buttons (one per row of the theme table) and the timer that rebuilds the calculator window.
    fw::PushButton* themeButton(const themes::Theme& theme) const;
    static void pushThemeButton(const themes::Theme& theme, themes::Push how);
    void colourTheme_Action(const themes::Theme& theme);
    void defaultLook_Action(const themes::Theme& theme);
    void resettheme_Action();

    // Preview, badge and description while the pointer is over a theme button.
    void themeButton_MouseEnter(const themes::Theme& theme);
    void themeButton_MouseExit(const themes::Theme& theme);

protected:
    void bindControls() override;
    void Event_Open() override;
};
