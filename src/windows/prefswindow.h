#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "ui_prefswindow.h"

namespace themes {
struct Push;
struct Theme;
}

namespace fw {
struct Credential;
}

// Stores a setting the user changed. When the preferences file refuses it and
// does not hold that value already, the alert says that what was not saved.
void storeSetting(const QString& key, const QString& value, const QString& what);

// The preferences window: the start-up and update settings, the six theme
// buttons with their previews, and the Twitter login. It also holds values the
// whole program reads: the version, the login fields and the settings boxes.
class prefswindow final : public ui::prefswindow {
public:
    // The running version: the text of the hidden label, the only copy there is.
    QString runningVersion() const { return currentversion->text(); }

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

    // Waits, the windows painting, for the keyring's answer to the opening's
    // read, at most a few seconds; then the keyring counts as unreadable.
    void awaitPassword();

    // Preview, badge and description while the pointer is over a theme button.
    void themeButton_MouseEnter(const themes::Theme& theme);
    void themeButton_MouseExit(const themes::Theme& theme);

protected:
    void bindControls() override;
    void Event_Open() override;

private:
    void passwordRead(const fw::Credential& stored);

    bool passwordAwaited_ = false; // the opening's read has not answered
    bool passwordTyped_ = false; // the field changed other than by that answer
    bool fillingPassword_ = false;
    quint64 loginEdits_ = 0; // changes to the login fields, so a late save answer knows it is stale

    // A save the keyring has not finished in 10 s is told as not saved; its
    // answer may still come and take the bold away.
    fw::Timer saveWait_{QStringLiteral("saveWait"), 0, 10000};
    quint64 saves_ = 0;       // saves asked for
    quint64 saveAwaited_ = 0; // the save whose answer the timer waits for; 0: none
    quint64 toldLate_ = 0;    // the save told as not saved before its answer came
};
