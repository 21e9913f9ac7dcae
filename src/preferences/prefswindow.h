#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"

struct ThemePreview;

namespace fw {
struct Credential;
}

// Stores a setting the user changed. When the preferences file refuses it and
// does not hold that value already, the alert says that what was not saved.
void storeSetting(const QString& key, const QString& value, const QString& what);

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
    fw::PushButton* purpleparadise{};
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

    // Theme buttons and the timer that rebuilds the calculator window.
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    void purpleparadise_Action();
    void resettheme_Action();

    // Waits, the windows painting, for the keyring's answer to the opening's
    // read, at most a few seconds; then the keyring counts as unreadable.
    void awaitPassword();

    // Preview, badge and description while the pointer is over a theme button.
    void themeButton_MouseEnter(const ThemePreview& theme);
    void themeButton_MouseExit(const ThemePreview& theme);

protected:
    void bindControls() override;
    void Event_Open() override;

private:
    void passwordRead(const fw::Credential& stored);

    bool passwordAwaited_ = false; // the opening's read has not answered
    bool passwordTyped_ = false; // the field changed other than by that answer
    bool fillingPassword_ = false;
    quint64 loginEdits_ = 0; // changes to the login fields, so a late save answer knows it is stale
};
