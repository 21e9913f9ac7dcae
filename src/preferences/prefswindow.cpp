#include "preferences/prefswindow.h"

#include "calculator/maincalc.h"
#include "core/preferencesfile.h"
#include "core/themes.h"
#include "framework/services.h"

namespace {
const QString passwordItem = QStringLiteral("twitterAccountPassword");

QString yesNo(bool ticked) { return ticked ? QStringLiteral("yes") : QStringLiteral("no"); }
} // namespace

void prefswindow::bindControls()
{
    CheckBox1->onAction = [this] { CheckBox1_Action(); };
    updateignore->onAction = [this] { updateignore_Action(); };
    twitterUsername->onTextChange = [this] { twitterUsername_TextChange(); };
    twitterPassword->onTextChange = [this] { twitterPassword_TextChange(); };
    PushButton8->onAction = [this] { PushButton8_Action(); };
    PushButton9->onAction = [this] { PushButton9_Action(); };
    BevelButton1->onAction = [this] { BevelButton1_Action(); };
    PushButton7->onAction = [this] { PushButton7_Action(); };

    resettheme->onAction = [this] { resettheme_Action(); };

    for (const themes::Theme& theme : themes::all) {
        fw::PushButton* button{};
        bind(button, QString::fromLatin1(theme.button));
        if (theme.colours)
            button->onAction = [this, &theme] { colourTheme_Action(theme); };
        else
            button->onAction = [this, &theme] { defaultLook_Action(theme); };
        button->onMouseEnter = [this, &theme] { themeButton_MouseEnter(theme); };
        button->onMouseExit = [this, &theme] { themeButton_MouseExit(theme); };
    }
}

void prefswindow::Event_Open()
{
    setTitle(QStringLiteral("Ombrelux - Preferences"));

    const QString username = PreferencesFile::GetPreff(QStringLiteral("twitUsername"));
    if (!username.isEmpty())
        twitterUsername->setText(username);

    // An unreadable store counts as holding no item; then an older version's
    // password line is the only place the password can be.
    const fw::Credential stored = fw::ReadCredential(passwordItem);
    const QString password = stored.status == fw::Credential::Found
                                 ? stored.value
                                 : PreferencesFile::GetPreff(QStringLiteral("twitPassword"));
    if (!password.isEmpty())
        twitterPassword->setText(password);
}

// --- settings ----------------------------------------------------------------------

void prefswindow::CheckBox1_Action()
{
    PreferencesFile::PutPreff(QStringLiteral("calconstartup"), yesNo(CheckBox1->value()));
}

void prefswindow::updateignore_Action()
{
    PreferencesFile::PutPreff(QStringLiteral("ignoreupdates"), yesNo(updateignore->value()));
}

// --- Twitter login -----------------------------------------------------------------

void prefswindow::twitterUsername_TextChange() { PushButton8->setBold(true); }

void prefswindow::twitterPassword_TextChange() { PushButton8->setBold(true); }

void prefswindow::PushButton8_Action()
{
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), twitterUsername->text());
    // Once the keyring holds the password, a copy that an older version left
    // in the preferences file is emptied so it does not stay on disk in clear.
    if (fw::StoreCredential(passwordItem, twitterPassword->text()) &&
        !PreferencesFile::GetPreff(QStringLiteral("twitPassword")).isEmpty())
        PreferencesFile::PutPreff(QStringLiteral("twitPassword"), QString());
    PushButton8->setBold(false);
}

// --- cover, Close and Reset ----------------------------------------------------------

void prefswindow::PushButton9_Action()
{
    fw::ref<maincalc>().Close();
    // Opening a calculator window to close it may re-apply a theme that closes this window.
    if (!closed())
        PushButton9->setVisible(false);
}

void prefswindow::BevelButton1_Action()
{
    fw::ref<prefswindow>().Hide();
    fw::ref<maincalc>().setVisible(true);
}

void prefswindow::PushButton7_Action()
{
    fw::MsgBox(QStringLiteral(" Unable to reset settings. Check file? "));
}
