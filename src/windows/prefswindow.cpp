#include "windows/prefswindow.h"

#include "core/preferencesfile.h"
#include "core/themes.h"
#include "framework/services.h"
#include "framework/text.h"
#include "windows/maincalc.h"
#include "windows/noticealert.h"

namespace {
const QString passwordItem = QStringLiteral("twitterAccountPassword");
const QString legacyPassword = QStringLiteral("twitPassword");
constexpr int passwordWaitMs = 3000; // a keyring that answers at all answers well within this
const QString keyringFailed = QStringLiteral("Your Twitter password was not saved: the desktop keyring is missing, "
                                             "locked or did not answer. It was not written anywhere else.");
const QString keyringLate =
    QStringLiteral("Your Twitter password was not saved: the desktop keyring has not answered for 10 seconds (it "
                   "may be locked, waiting for you to unlock it). It was not written anywhere else.");

QString yesNo(bool ticked) { return ticked ? QStringLiteral("yes") : QStringLiteral("no"); }

// Why the file refused a value. A line the file cannot take back as it was
// blocks every store though the file is writable: the user must know which
// line to mend.
QString fileRefused()
{
    constexpr qsizetype shownLength = 40;
    const PreferencesFile::Unwritable part = PreferencesFile::unwritablePart();
    const QString file = QStringLiteral("the preferences file (%1)").arg(PreferencesFile::path());
    switch (part.reason) {
    case PreferencesFile::Unwritable::LineWithoutEquals: {
        const QString shown =
            part.text.size() > shownLength ? part.text.left(shownLength) + QStringLiteral("...") : part.text;
        return QStringLiteral(": %1 has a line Ombrelux cannot read (line %2, \"%3\": it has no \"=\"). Nothing in "
                              "the file was changed.")
            .arg(file)
            .arg(part.line)
            .arg(shown);
    }
    case PreferencesFile::Unwritable::NotUtf8:
        return QStringLiteral(": %1 holds bytes that are not UTF-8, which Ombrelux cannot write back as they were. "
                              "Nothing in the file was changed.")
            .arg(file);
    case PreferencesFile::Unwritable::None: break;
    }
    return QStringLiteral(": the preferences file cannot be written.");
}

// Stores the value; what was not saved, and why, when the file refused it.
// A value the file already holds is not lost: the opening re-stores what it
// read, and a file kept read-only on purpose must not alert at every start.
QString storeRefused(const QString& key, const QString& value, const QString& what)
{
    if (PreferencesFile::PutPreff(key, value) || PreferencesFile::GetPreff(key) == value)
        return {};
    return what + fileRefused();
}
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

    passwordAwaited_ = true;
    fw::ReadCredential(passwordItem, this, [this](const fw::Credential& stored) { passwordRead(stored); });
}

// Fills the field unless the user has typed in it meanwhile. An unreadable
// store counts as holding no item; then an older version's password line is
// the only place the password can be.
void prefswindow::passwordRead(const fw::Credential& stored)
{
    passwordAwaited_ = false;
    if (passwordTyped_)
        return;
    const QString password =
        stored.status == fw::Credential::Found ? stored.value : PreferencesFile::GetPreff(legacyPassword);
    if (password.isEmpty())
        return;
    fillingPassword_ = true;
    twitterPassword->setText(password);
    fillingPassword_ = false;
}

void prefswindow::awaitPassword()
{
    if (!passwordAwaited_ || passwordTyped_)
        return;
    if (fw::platform().credentials)
        fw::platform().credentials->startNow();
    if (!fw::WaitFor([this] { return !passwordAwaited_; }, passwordWaitMs))
        passwordRead({fw::Credential::Unreadable, {}}); // a late answer may still fill the field
}

void storeSetting(const QString& key, const QString& value, const QString& what)
{
    if (const QString refused = storeRefused(key, value, what); !refused.isEmpty())
        showNotSaved(refused);
}

// --- settings ----------------------------------------------------------------------

void prefswindow::CheckBox1_Action()
{
    storeSetting(QStringLiteral("calconstartup"), yesNo(CheckBox1->value()),
        QStringLiteral("The start-up setting was not saved"));
}

void prefswindow::updateignore_Action()
{
    storeSetting(QStringLiteral("ignoreupdates"), yesNo(updateignore->value()),
        QStringLiteral("The update setting was not saved"));
}

// --- Twitter login -----------------------------------------------------------------

void prefswindow::twitterUsername_TextChange()
{
    ++loginEdits_;
    PushButton8->setBold(true);
}

void prefswindow::twitterPassword_TextChange()
{
    ++loginEdits_;
    if (!fillingPassword_)
        passwordTyped_ = true;
    PushButton8->setBold(true);
}

// The button stays bold until the keyring has taken the password; a save that
// fails, or that the keyring has not finished in a few seconds (a locked keyring
// waits for its unlock prompt), says what was not saved, and nothing goes
// anywhere else instead. A late answer says only what is new.
void prefswindow::PushButton8_Action()
{
    QStringList notSaved;
    if (const QString refused = storeRefused(QStringLiteral("twitUsername"), twitterUsername->text(),
                                             QStringLiteral("Your Twitter user name was not saved"));
        !refused.isEmpty())
        notSaved << refused;
    const quint64 edits = loginEdits_;
    const quint64 save = ++saves_;
    saveAwaited_ = save;
    saveWait_.onAction = [this, notSaved] {
        toldLate_ = saveAwaited_;
        saveAwaited_ = 0;
        showNotSaved((notSaved + QStringList {keyringLate}).join(fw::text::EndOfLine));
    };
    saveWait_.setMode(0);
    saveWait_.setMode(1);
    fw::StoreCredential(passwordItem, twitterPassword->text(), this, [this, edits, save, told = notSaved](bool stored) {
        QStringList notSaved = told;
        if (saveAwaited_ == save) {
            saveAwaited_ = 0;
            saveWait_.setMode(0);
        }
        if (!stored)
            notSaved << keyringFailed;
        // Once the keyring holds the password, a copy that an older version left
        // in the preferences file is emptied so it does not stay on disk in clear.
        else if (!PreferencesFile::GetPreff(legacyPassword).isEmpty()
                 && !PreferencesFile::PutPreff(legacyPassword, QString()))
            notSaved << QStringLiteral("An old copy of your Twitter password is still in the preferences file, "
                                       "which cannot be written.");
        if (notSaved.isEmpty() && edits == loginEdits_)
            PushButton8->setBold(false);
        QStringList news = notSaved;
        if (toldLate_ == save) { // the time-out told the user name's failure, and the password's
            news = notSaved.mid(told.size());
            news.removeAll(keyringFailed);
        }
        if (!news.isEmpty())
            showNotSaved(news.join(fw::text::EndOfLine));
    });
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
