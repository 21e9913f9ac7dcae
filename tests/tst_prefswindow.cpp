/*
 * Tests the preferences window by building a testing::Program for each test and then driving the
 * window's controls. The Program gives the test a config folder, a credentials store whose items,
 * flags and store count the test sets and reads, and a record of message-box texts. The helpers at
 * the top seed that store, uncover the login page, read the preferences file as raw bytes and list
 * the user changes that write to that file. makeTrouble, defined after the class, breaks the file
 * in one of three ways. Results are read back through the controls, GetPreff and the raw file
 * bytes, so each check covers what was stored as well as what was shown.
 */
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "app/ombrelux2.h"
#include "core/pictures.h"
#include "app/startup.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/text.h"
#include "windows/prefswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <unistd.h>

using PreferencesFile::GetPreff;
using PreferencesFile::PutPreff;

namespace {

// Key of the password in program.credentials.items. The saving tests read it back after "Save
// Settings", so it has to equal the name the window stores under.
const QString passwordItem = QStringLiteral("twitterAccountPassword");

// What the keyring holds when the window opens.
enum class Keyring { Missing, Empty, Value, Unreadable };

// Must run before fw::ref opens the window, because the window reads the credentials while it
// opens. Missing leaves the store untouched. Empty inserts a present but empty item, which
// opening_data shows still takes priority over an old password line. Unreadable only sets the
// store's flag.
void prepare(testing::Program& program, Keyring keyring)
{
    switch (keyring) {
    case Keyring::Missing: break;
    case Keyring::Empty: program.credentials.items.insert(passwordItem, QString()); break;
    case Keyring::Value: program.credentials.items.insert(passwordItem, QStringLiteral("from keyring")); break;
    case Keyring::Unreadable: program.credentials.unreadable = true; break;
    }
}

// The Twitter page as a user reaches it: the page chosen, the cover clicked away.
prefswindow& uncoveredLogin()
{
    prefswindow& w = fw::ref<prefswindow>();
    // Page index 2 is the login page, whose tab text looksAsDesigned checks. Clicking PushButton9
    // removes the cover, and the cover test shows that this click also closes the calculator
    // window.
    w.TabPanel1->setValue(2);
    testing::click(*w.PushButton9);
    return w;
}

QByteArray prefsFile(const testing::Program& program)
{
    QFile file(program.configFolder() + QStringLiteral("/Ombrelux.prefs"));
    // A file that cannot be opened gives an empty array. A missing file and an empty file
    // therefore compare equal in the byte checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Changes the user makes in the preferences window that go to the preferences
// file.
struct UserChange {
    // Used as the second half of each row name in failedSavesAreTold_data.
    const char* name;
    // Performs the change on the open window. Each change writes to the preferences file, so a
    // broken file must make it fail.
    void (*make)(prefswindow& w);
    const char* told; // how the alert names what was not saved
};
// failedSavesAreTold picks an entry by its index in the "change" column. The two check-box entries
// flip the current value, so a real change happens whatever state the box started in.
const UserChange userChanges[] = {
    {"Save Settings",
        [](prefswindow& w) {
            w.twitterUsername->setText(QStringLiteral("new_user"));
            w.PushButton8->Push();
        },
        "Your Twitter user name was not saved"},
    {"a theme", [](prefswindow& w) { w.PushButton5->Push(); }, "Your theme was not saved"},
    {"start on the calculation panel", [](prefswindow& w) { w.CheckBox1->setValue(!w.CheckBox1->value()); },
        "The start-up setting was not saved"},
    {"ignore updates", [](prefswindow& w) { w.updateignore->setValue(!w.updateignore->value()); },
        "The update setting was not saved"},
};

// Makes the preferences file unwritable one way; what it holds then.
QByteArray makeTrouble(int trouble, const testing::Program& program);

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum in data-driven rows.
Q_DECLARE_METATYPE(Keyring)

enum class PrefsTrouble { ReadOnlyFolder, FolderInPlace, LineWithoutEquals };
// Same need as for Keyring. The enum is defined after makeTrouble's prototype, which is why that
// function takes an int.
Q_DECLARE_METATYPE(PrefsTrouble)

// The preferences window: settings, login, cover, Close, Reset and the theme previews.
class PrefsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsDesigned()
    {
        testing::Program program;
        prefswindow& w = fw::ref<prefswindow>();
        QVERIFY(w.visible());
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Preferences"));
        // The content must be exactly 466 by 364. Equal minimum and maximum sizes on the next line
        // mean the user cannot resize the window.
        QCOMPARE(w.content()->size(), QSize(466, 364));
        QCOMPARE(w.topLevel()->minimumSize(), w.topLevel()->maximumSize());
        const Qt::WindowFlags flags = w.topLevel()->windowFlags();
        // None of the close, minimize or maximize hints may be set. This matches
        // userCannotCloseIt, where only code closes the window.
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.currentversion->text(), QStringLiteral("2.5.01"));
        // The version label holds its text but lies outside the content rect, so it is not on
        // screen.
        QVERIFY(!w.currentversion->widget()->geometry().intersects(w.content()->rect()));
        QCOMPARE(w.resettheme->mode(), 0);
        QCOMPARE(w.resettheme->period(), 2000);

        QCOMPARE(w.TabPanel1->pageCount(), 3);
        QCOMPARE(w.TabPanel1->value(), 0);
        QVERIFY(w.CheckBox1->shown() && w.updateignore->shown());
        QVERIFY(!w.CheckBox1->value() && !w.updateignore->value());
        // shown() follows the current tab page. With page 0 current, the login-page controls
        // report not shown even though they exist.
        QVERIFY(!w.PushButton4->shown() && !w.twitterUsername->shown() && !w.PushButton9->shown());
        // BevelButton1 is the corner "Close" button and PushButton7 is the reset button. Both show
        // on the first page.
        QVERIFY(w.BevelButton1->shown() && w.PushButton7->shown() && w.StaticText1->shown());
        // The tabs sit centred, clear of the "Close" button in the corner.
        const auto* bar = w.TabPanel1->widget()->findChild<QTabBar*>();
        QVERIFY(bar && bar->count() == 3);
        QCOMPARE(bar->tabText(2), QStringLiteral("Twitter"));
        // Maps the tab bar's origin into content coordinates so it can be compared with the Close
        // button's geometry, which is relative to the content widget.
        const QRect tabs(bar->mapTo(w.content(), QPoint(0, 0)), bar->size());
        QVERIFY(!tabs.intersects(w.BevelButton1->widget()->geometry()));
        QVERIFY(w.content()->rect().contains(tabs));

        w.TabPanel1->setValue(1);
        QVERIFY(!w.CheckBox1->shown());
        QVERIFY(w.PushButton1->shown() && w.PushButton1->bold() && w.StaticText6->shown());
        QVERIFY(!w.preview->shown() && !w.Canvas1->shown());
        // Before any hover, the preview holds the exitnorm() picture and stays hidden behind the
        // "NO PREVIEW" label.
        QCOMPARE(w.preview->backdrop(), exitnorm());
        QCOMPARE(w.themedescription->text(), QString());
        QVERIFY(w.themedescription->readOnly() && w.themedescription->multiline());
        // '\r' is the line break in these texts, so the label reads as two lines.
        QCOMPARE(w.StaticText6->text(), QStringLiteral("NO\rPREVIEW"));
        QVERIFY(w.PushButton1->helpTag().startsWith(QStringLiteral("Description: Currently set as the default skin.")));
        // Six parts means five '\r' breaks in the help tag. For example, "a\rb\rc" splits into
        // three parts.
        QCOMPARE(w.PushButton1->helpTag().split(u'\r').size(), 6);
        QVERIFY(w.PushButton2->helpTag().endsWith(QStringLiteral("\r\rCreated by: Gundry")));
        QCOMPARE(w.Canvas1->helpTag(), QStringLiteral("This icon represents a \"Safe\" theme. You can apply this to "
                                                      "Ombrelux without worry! :)"));

        w.TabPanel1->setValue(2);
        QVERIFY(w.PushButton9->shown() && w.twitterPassword->shown());
        QVERIFY(w.twitterPassword->password() && !w.twitterUsername->password());
        QVERIFY(!w.PushButton8->bold());
        QCOMPARE(w.PushButton9->caption(), QStringLiteral("The main Ombrelux window must be closed. Click to proceed"));
        // The cover lies over the page and takes its clicks.
        const QPoint field = w.twitterUsername->widget()->geometry().center();
        // childAt at the centre of the user-name field returns the cover rather than the field.
        // The cover is on top and receives the click.
        QCOMPARE(w.content()->childAt(field), w.PushButton9->widget());
    }

    // One instance; hiding keeps its state, closing and referring again makes a fresh one.
    void registryHidingAndClosing()
    {
        testing::Program program;
        prefswindow& w = uncoveredLogin();
        // fw::ref returns the existing window rather than building a second one.
        QCOMPARE(&fw::ref<prefswindow>(), &w);
        w.twitterUsername->setText(QStringLiteral("kept"));
        w.CheckBox1->setValue(true);
        w.Hide();
        QVERIFY(!w.visible());
        QCOMPARE(&fw::ref<prefswindow>(), &w);
        QCOMPARE(w.TabPanel1->value(), 2);
        QCOMPARE(w.twitterUsername->text(), QStringLiteral("kept"));
        // The cover stays gone and "Save Settings" stays bold because the user name was changed
        // before hiding.
        QVERIFY(w.CheckBox1->value() && !w.PushButton9->visible() && w.PushButton8->bold());

        w.Close();
        // After Close the registry no longer knows the window. testing::settle is run before the
        // next fw::ref, as in the other tests that reopen.
        QCOMPARE(fw::existing<prefswindow>(), nullptr);
        testing::settle();
        prefswindow& fresh = fw::ref<prefswindow>();
        QVERIFY(fresh.visible());
        QCOMPARE(fresh.TabPanel1->value(), 0);
        // The reopened window shows every default again: first page, box unticked, cover back,
        // button plain.
        QVERIFY(!fresh.CheckBox1->value() && fresh.PushButton9->visible() && !fresh.PushButton8->bold());
        QCOMPARE(fresh.twitterUsername->text(), QString());
    }

    // Only code closes it: a close asked of the window manager or through
    // "Close Window" leaves it open.
    void userCannotCloseIt()
    {
        testing::Program program;
        prefswindow& w = fw::ref<prefswindow>();
        // Asks to close the window the way the window manager would.
        w.topLevel()->close();
        w.topLevel()->activateWindow();
        // QTRY_COMPARE polls until the window is active. The "CloseWindow" menu command then
        // targets this window.
        QTRY_COMPARE(QApplication::activeWindow(), w.topLevel());
        startup::app()->chooseMenuItem(QStringLiteral("CloseWindow"));
        // Neither request removed the window from the registry.
        QCOMPARE(fw::existing<prefswindow>(), &w);
        QVERIFY(w.visible());
    }

    // What the open handler puts into the login fields.
    void opening_data()
    {
        // The stored user name, written under "twitUsername" when non-empty.
        QTest::addColumn<QString>("username");
        QTest::addColumn<Keyring>("keyring");
        QTest::addColumn<QString>("oldLine"); // an older version's "twitPassword"
        // Expected password field. The rows give the rule: a keyring item, even an empty one, wins
        // over the old line. The old line is used only when the item is missing or unreadable. For
        // example, "empty item, old line" expects an empty field, while "unreadable, old line"
        // expects the old line.
        QTest::addColumn<QString>("password");

        const QString none, old = QStringLiteral("from old line"), kept = QStringLiteral("from keyring");
        const QString user = QStringLiteral("arena_team");
        QTest::newRow("nothing stored") << none << Keyring::Missing << none << none;
        QTest::newRow("user name only") << user << Keyring::Missing << none << none;
        QTest::newRow("no item, old line") << none << Keyring::Missing << old << old;
        QTest::newRow("empty item, old line") << user << Keyring::Empty << old << none;
        QTest::newRow("item, old line") << none << Keyring::Value << old << kept;
        QTest::newRow("item, no line") << user << Keyring::Value << none << kept;
        QTest::newRow("unreadable, old line") << user << Keyring::Unreadable << old << old;
        QTest::newRow("unreadable, no line") << none << Keyring::Unreadable << none << none;
    }
    void opening()
    {
        QFETCH(QString, username);
        QFETCH(Keyring, keyring);
        QFETCH(QString, oldLine);
        QFETCH(QString, password);
        testing::Program program;
        prepare(program, keyring);
        // Empty values are not written at all, so "nothing stored" has no keys in the file.
        if (!username.isEmpty())
            QVERIFY(PutPreff(QStringLiteral("twitUsername"), username));
        if (!oldLine.isEmpty())
            QVERIFY(PutPreff(QStringLiteral("twitPassword"), oldLine));

        prefswindow& w = fw::ref<prefswindow>();
        QCOMPARE(w.twitterUsername->text(), username);
        QCOMPARE(w.twitterPassword->text(), password);
        // Opening with either field filled marks the settings as unsaved. The "user name only"
        // row, for example, opens with the button bold.
        QCOMPARE(w.PushButton8->bold(), !username.isEmpty() || !password.isEmpty());
        // Opening only reads the credentials store and never stores to it.
        QCOMPARE(program.credentials.stores, 0);
        // Opening leaves the old password line as it was, even when a keyring item was used
        // instead.
        QCOMPARE(GetPreff(QStringLiteral("twitPassword")), oldLine);
    }

    // "Save Settings" turns plain; any change of a login field, typed or set, turns it bold.
    void unsavedMark()
    {
        testing::Program program;
        fw::ref<maincalc>();
        prefswindow& w = uncoveredLogin();
        QVERIFY(!w.PushButton8->bold());
        // keyClicks types through the widget itself, so the change arrives through the field's own
        // edit signals rather than through setText.
        QTest::keyClicks(w.twitterUsername->widget(), QStringLiteral("me"));
        QCOMPARE(w.twitterUsername->text(), QStringLiteral("me"));
        QVERIFY(w.PushButton8->bold());
        testing::click(*w.PushButton8);
        QVERIFY(!w.PushButton8->bold());

        QTest::keyClicks(w.twitterPassword->widget(), QStringLiteral("pw"));
        QVERIFY(w.PushButton8->bold());
        testing::click(*w.PushButton8);
        // The typed password reached the credentials store under passwordItem.
        QCOMPARE(program.credentials.items.value(passwordItem), QStringLiteral("pw"));

        // Setting identical text still marks the button bold. Any set counts, not only a changed
        // value.
        w.twitterUsername->setText(w.twitterUsername->text()); // the same text
        QVERIFY(w.PushButton8->bold());
        testing::click(*w.PushButton8);
        w.twitterPassword->setText(QStringLiteral("other"));
        QVERIFY(w.PushButton8->bold());
        // None of these saves opened a message box.
        QVERIFY(program.messageBox.texts.isEmpty());
    }

    // Saving stores both fields; a successful keyring store empties an older
    // version's password line, a failed one leaves it.
    void saving_data()
    {
        QTest::addColumn<bool>("keyringWorks");
        QTest::addColumn<QString>("oldLine");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        // Expected "twitPassword" value after saving. It is emptied only when the keyring store
        // succeeded.
        QTest::addColumn<QString>("lineAfter");

        const QString user = QStringLiteral("arena_team"), pw = QStringLiteral("s3cret");
        QTest::newRow("stored, old line emptied") << true << QStringLiteral("old") << user << pw << QString();
        QTest::newRow("stored, no old line") << true << QString() << user << pw << QString();
        QTest::newRow("store failed, old line kept") << false << QStringLiteral("old") << user << pw
                                                     << QStringLiteral("old");
        // With the keyring working, even empty fields are saved. The store then holds passwordItem
        // with an empty value, as the checks on contains and stores show.
        QTest::newRow("both fields empty") << true << QString() << QString() << QString() << QString();
    }
    void saving()
    {
        QFETCH(bool, keyringWorks);
        QFETCH(QString, oldLine);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, lineAfter);
        testing::Program program;
        // failing makes the credentials store refuse the save attempt.
        program.credentials.failing = !keyringWorks;
        // A previous user name is stored so the save has to overwrite it. In the empty row, the
        // check after saving expects an empty "twitUsername".
        QVERIFY(PutPreff(QStringLiteral("twitUsername"), QStringLiteral("someone before")));
        if (!oldLine.isEmpty())
            QVERIFY(PutPreff(QStringLiteral("twitPassword"), oldLine));

        prefswindow& w = fw::ref<prefswindow>();
        w.twitterUsername->setText(username);
        w.twitterPassword->setText(password);
        // Push runs the button's action directly, without a simulated click.
        w.PushButton8->Push();

        // A failed store leaves the button bold and says what was not saved.
        QCOMPARE(w.PushButton8->bold(), !keyringWorks);
        noticealert* told = fw::existing<noticealert>();
        QCOMPARE(told != nullptr, !keyringWorks);
        if (told)
            QVERIFY(told->visible() && told->alerttext->text().contains(u"Twitter password was not saved"));
        QCOMPARE(w.twitterPassword->text(), password);
        // Exactly one store attempt is made per save, whether it succeeds or fails.
        QCOMPARE(program.credentials.stores, 1);
        QCOMPARE(program.credentials.items.contains(passwordItem), keyringWorks);
        QCOMPARE(program.credentials.items.value(passwordItem), keyringWorks ? password : QString());
        QCOMPARE(GetPreff(QStringLiteral("twitUsername")), username);
        QCOMPARE(GetPreff(QStringLiteral("twitPassword")), lineAfter);
        const QByteArray file = prefsFile(program);
        QCOMPARE(file.contains("twitPassword="), !oldLine.isEmpty()); // emptied, never added
        // The password never reaches the preferences file in plain text, even when the keyring
        // store failed.
        if (!password.isEmpty())
            QVERIFY(!file.contains(password.toUtf8()));
        // The failure is reported only through the alert, never through a message box.
        QVERIFY(program.messageBox.texts.isEmpty());

        w.Close();
        testing::settle();
        prefswindow& next = fw::ref<prefswindow>();
        QCOMPARE(next.twitterUsername->text(), username);
        // After reopening, the password comes from the keyring when the store worked, otherwise
        // from the old line left in the file.
        QCOMPARE(next.twitterPassword->text(), keyringWorks ? password : oldLine);
        QCOMPARE(next.PushButton8->bold(), !username.isEmpty() || !next.twitterPassword->text().isEmpty());
    }

    void settingsCheckBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("calculation screen") << QStringLiteral("CheckBox1") << QStringLiteral("calconstartup");
        QTest::newRow("ignore updates") << QStringLiteral("updateignore") << QStringLiteral("ignoreupdates");
    }
    void settingsCheckBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        testing::Program program;
        QVERIFY(PutPreff(key, QStringLiteral("yes")));
        prefswindow& w = fw::ref<prefswindow>();
        // Looks the control up by name. dynamic_cast gives null if it is not an fw::CheckBox, and
        // QVERIFY then stops the test.
        auto* check = dynamic_cast<fw::CheckBox*>(w.control(box));
        QVERIFY(check);
        QVERIFY(!check->value()); // a fresh window shows it unticked, whatever is stored
        QCOMPARE(GetPreff(key), QStringLiteral("yes"));

        testing::click(*check);
        QVERIFY(check->value());
        // The value was already "yes", so a tick from the user keeps it.
        QCOMPARE(GetPreff(key), QStringLiteral("yes"));
        testing::click(*check);
        QVERIFY(!check->value());
        // Unticking writes "no".
        QCOMPARE(GetPreff(key), QStringLiteral("no"));
        check->setValue(true); // ticked from code, as the calculator window does
        // A change made from code writes to the file as well, so writes follow value changes and
        // not only clicks.
        QCOMPARE(GetPreff(key), QStringLiteral("yes"));
    }

    // The twelve hover handlers: picture, badge, and the description set, emptied or left alone.
    void themePreviews_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("description"); // empty: left alone
        QTest::addColumn<QString>("version");

        // Six buttons, each with an enter handler and a leave handler, make up the twelve
        // handlers. The first two rows have an empty description, so their handlers must not touch
        // the text.
        QTest::newRow("Default - Black") << QStringLiteral("PushButton1") << QStringLiteral("blackpreview") << QString()
                                         << QString();
        QTest::newRow("White") << QStringLiteral("PushButton2") << QStringLiteral("whitepreview") << QString()
                               << QString();
        QTest::newRow("Neon Blue") << QStringLiteral("PushButton4") << QStringLiteral("bluepreview")
                                   << QStringLiteral("Description: All new blue theme. Offers a fantastic design and a "
                                                     "great viewing experience. Just hold Command and B to switch.")
                                   << QStringLiteral("Required Ombrelux Version: 2.2");
        QTest::newRow("Green Glow") << QStringLiteral("PushButton5") << QStringLiteral("greenpreview")
                                    << QStringLiteral("Description: A fantastic, soothing green background. Offers a "
                                                      "fantastic relaxing theme for you to look at. Low estimated "
                                                      "points got you down? Heres the one to switch to.")
                                    << QStringLiteral("Required Ombrelux Version: 2.2");
        QTest::newRow("Fiery Red") << QStringLiteral("PushButton6") << QStringLiteral("redpreview")
                                   << QStringLiteral("Description: MAD about low rating? MAD about low points? MAD "
                                                     "about... everything? This FIERY background offers the best you "
                                                     "can get in design.")
                                   << QStringLiteral("Required Ombrelux Version: 2.2build2");
        // The button is named "purpleparadise" and its picture "purplepreview", while the row name
        // is "Pink Paradise".
        QTest::newRow("Pink Paradise") << QStringLiteral("purpleparadise") << QStringLiteral("purplepreview")
                                       << QStringLiteral("Description: Pink and Purple, what a great combination. "
                                                         "This theme proves that. Try it today!")
                                       << QStringLiteral("Required Ombrelux Version: 2.3");
    }
    void themePreviews()
    {
        QFETCH(QString, button);
        QFETCH(QString, picture);
        QFETCH(QString, description);
        QFETCH(QString, version);
        testing::Program program;
        prefswindow& w = fw::ref<prefswindow>();
        w.TabPanel1->setValue(1);
        fw::Control* target = w.control(button);
        QVERIFY(target);
        // Text placed in advance lets the checks tell a handler that leaves the description alone
        // from one that sets or clears it.
        const QString before = QStringLiteral("left from before");
        w.themedescription->setText(before);

        testing::enter(*target);
        QVERIFY(w.preview->shown() && w.Canvas1->shown());
        QCOMPARE(w.preview->backdrop(), pictures::byName(picture));
        const QString& eol = fw::text::EndOfLine;
        // A set description is four parts joined by EndOfLine: the description, a blank line,
        // "Verified Theme: Yes", then the version. For example, "Neon Blue" ends with "...Yes" +
        // EOL + "Required Ombrelux Version: 2.2".
        QCOMPARE(w.themedescription->text(), description.isEmpty()
                                                 ? before
                                                 : description + eol + eol + QStringLiteral("Verified Theme: Yes") +
                                                       eol + version);
        // The preview is drawn over the "NO PREVIEW" text.
        const QPoint middle = w.StaticText6->widget()->geometry().center();
        QCOMPARE(w.content()->childAt(middle), w.preview->widget());

        testing::leave(*target);
        QVERIFY(!w.preview->shown() && !w.Canvas1->shown());
        // Leaving clears only the descriptions the enter handler set. A description the handler
        // left alone stays.
        QCOMPARE(w.themedescription->text(), description.isEmpty() ? before : QString());
        // With the preview hidden, the "NO PREVIEW" label is on top again at the same point.
        QCOMPARE(w.content()->childAt(middle), w.StaticText6->widget());
        QVERIFY(program.messageBox.texts.isEmpty());
    }

    // The cover closes the calculator window, whether one was open or has to be made first.
    void cover_data()
    {
        QTest::addColumn<bool>("calculatorOpen");
        QTest::newRow("calculator open") << true;
        QTest::newRow("no calculator") << false;
    }
    void cover()
    {
        QFETCH(bool, calculatorOpen);
        testing::Program program;
        if (calculatorOpen)
            fw::ref<maincalc>();
        prefswindow& w = fw::ref<prefswindow>();
        w.TabPanel1->setValue(2);
        testing::click(*w.PushButton9);
        // The calculator window is gone in both rows.
        QCOMPARE(fw::existing<maincalc>(), nullptr);
        QVERIFY(!w.PushButton9->visible());
        // The cover click leaves the preferences window itself registered and open.
        QCOMPARE(fw::existing<prefswindow>(), &w);
        const QPoint field = w.twitterUsername->widget()->geometry().center();
        // With the cover gone, the field itself now gets clicks at its centre.
        QCOMPARE(w.content()->childAt(field), w.twitterUsername->widget());
    }

    // What the cover lies over takes no keyboard while it shows: out of the Tab
    // order, and a field that had the focus gives it up. Once the cover goes,
    // the field takes the focus back, as nothing else took it meanwhile.
    void coverTakesTheFocusWhileShown()
    {
        testing::Program program;
        prefswindow& w = fw::ref<prefswindow>();
        w.TabPanel1->setValue(2);
        // These three controls lie under the cover on the login page.
        const QList<fw::Control*> underCover{w.twitterUsername, w.twitterPassword, w.PushButton8};
        for (fw::Control* c : underCover)
            QVERIFY2(c->widget()->focusPolicy() == Qt::NoFocus, qPrintable(c->name()));
        // The cover itself takes focus by Tab and by click.
        QCOMPARE(w.PushButton9->widget()->focusPolicy(), Qt::StrongFocus);

        // Hiding the cover from code gives each control under it StrongFocus.
        w.PushButton9->setVisible(false);
        for (fw::Control* c : underCover)
            QVERIFY2(c->widget()->focusPolicy() == Qt::StrongFocus, qPrintable(c->name()));
        w.twitterUsername->widget()->setFocus();
        QCOMPARE(w.topLevel()->focusWidget(), w.twitterUsername->widget());

        w.PushButton9->setVisible(true); // the Preferences command shows it again
        // Showing the cover again takes the focus from the field and sets its policy back to
        // NoFocus.
        QVERIFY(w.topLevel()->focusWidget() != w.twitterUsername->widget());
        QCOMPARE(w.twitterUsername->widget()->focusPolicy(), Qt::NoFocus);
        w.PushButton9->setVisible(false);
        // Hiding the cover returns the focus to the field that held it last.
        QCOMPARE(w.topLevel()->focusWidget(), w.twitterUsername->widget());
    }

    // "Close" hides this window and shows the calculator window, re-created when it was closed.
    void close_data()
    {
        QTest::addColumn<bool>("coverClicked");
        QTest::newRow("calculator hidden") << false;
        QTest::newRow("calculator closed by the cover") << true;
    }
    void close()
    {
        QFETCH(bool, coverClicked);
        testing::Program program;
        // The pointer is kept to compare identities later. Hide, unlike Close, keeps this
        // calculator registered.
        maincalc* before = &fw::ref<maincalc>();
        before->Hide();
        prefswindow& w = fw::ref<prefswindow>();
        if (coverClicked) {
            w.TabPanel1->setValue(2);
            // The cover click closes the hidden calculator, and settle runs before "Close" is
            // clicked.
            testing::click(*w.PushButton9);
            testing::settle();
        }
        testing::click(*w.BevelButton1);
        QVERIFY(!w.visible());
        // "Close" only hides the preferences window.
        QCOMPARE(fw::existing<prefswindow>(), &w);
        maincalc* after = fw::existing<maincalc>();
        QVERIFY(after && after->visible());
        if (!coverClicked)
            QCOMPARE(after, before);
    }

    // A setting the user changes that the preferences file refuses is told in
    // the alert, naming it; the file is left as it was.
    void failedSavesAreTold_data()
    {
        QTest::addColumn<PrefsTrouble>("trouble");
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("why");
        // A writable file with a line it cannot take back is not called unwritable.
        const struct {
            PrefsTrouble trouble;
            const char* name;
            const char* why;
        } troubles[] = {
            {PrefsTrouble::ReadOnlyFolder, "read-only folder", ": the preferences file cannot be written."},
            {PrefsTrouble::FolderInPlace, "a folder in the file's place", ": the preferences file cannot be written."},
            {PrefsTrouble::LineWithoutEquals, "a line without '='",
                "has a line Ombrelux cannot read (line 2, \"a line without an equals sign\": it has no \"=\"). "
                "Nothing in the file was changed."},
        };
        // Crosses three troubles with four changes to make twelve rows named "trouble, change".
        // Each row carries the change's index into userChanges.
        for (const auto& t : troubles)
            for (int change = 0; change < int(std::size(userChanges)); ++change)
                QTest::addRow("%s, %s", t.name, userChanges[change].name) << t.trouble << change << QString(t.why);
    }
    void failedSavesAreTold()
    {
        QFETCH(PrefsTrouble, trouble);
        QFETCH(int, change);
        testing::Program program;
        const QString folder = program.configFolder();
        const QString path = folder + QStringLiteral("/Ombrelux.prefs");
        QVERIFY(PutPreff(QStringLiteral("twitUsername"), QStringLiteral("someone before")));
        // The window is opened before the file is broken, so its opening reads a good file.
        prefswindow& w = fw::ref<prefswindow>();
        // Keeps the file's bytes as they are after the breakage, to show that the failed change
        // altered nothing.
        const QByteArray before = makeTrouble(int(trouble), program);
        // Gives the owner full rights on the folder again when the function returns, including
        // after QSKIP or a failed check.
        const auto restore =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        // The effective root user can write into a folder without write permission, so this row
        // would not fail there.
        if (trouble == PrefsTrouble::ReadOnlyFolder && geteuid() == 0)
            QSKIP("root writes into a read-only folder");

        userChanges[change].make(w);

        noticealert* told = fw::existing<noticealert>();
        QVERIFY(told && told->visible());
        QCOMPARE(told->alerttitle->text(), QStringLiteral("Not saved"));
        QVERIFY2(told->alerttext->text().contains(QLatin1String(userChanges[change].told)),
            qPrintable(told->alerttext->text()));
        QFETCH(QString, why);
        QVERIFY2(told->alerttext->text().contains(why), qPrintable(told->alerttext->text()));
        // Only the two unwritable cases say "cannot be written". A bad line is reported with its
        // own reason.
        QCOMPARE(told->alerttext->text().contains(u"cannot be written"), trouble != PrefsTrouble::LineWithoutEquals);
        QCOMPARE(prefsFile(program), before);
        // FolderInPlace must leave the folder at the file's path, and the other cases a plain
        // file.
        QCOMPARE(QFileInfo(path).isDir(), trouble == PrefsTrouble::FolderInPlace);
        // The alert is the only report: no message box was recorded.
        QCOMPARE(program.messageBox.texts, QStringList());
    }

    // A file kept read-only on purpose is not a failure at every start: the
    // opening stores again only what it read, and that is not told.
    void readOnlyFileIsQuietAtStart()
    {
        testing::Program program;
        QFile file(program.configFolder() + QStringLiteral("/Ombrelux.prefs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line has no '=', which failedSavesAreTold shows makes every write to the file
        // fail. The other lines hold settings start-up should apply.
        file.write("kept "
                   "read-only\ncalconstartup=yes\nsavedtheme="
                   "greenglow\nignoreupdates=yes\n");
        file.close();
        // Runs the program's normal start-up against that file.
        startup::start();
        maincalc& calculator = fw::ref<maincalc>();
        QVERIFY(calculator.visible());
        // Start-up ticks the box from the stored "calconstartup=yes", unlike a fresh window, which
        // settingsCheckBoxes shows unticked.
        QVERIFY(fw::ref<prefswindow>().CheckBox1->value());
        // Storing what was just read failed without an alert.
        QVERIFY(!fw::existing<noticealert>());
    }

    void resetChangesNothing()
    {
        testing::Program program;
        QVERIFY(PutPreff(QStringLiteral("savedtheme"), QStringLiteral("greenglow")));
        QVERIFY(PutPreff(QStringLiteral("twitUsername"), QStringLiteral("arena_team")));
        // Snapshot taken before the window opens, to show later that the tick only appended.
        const QByteArray fileBefore = prefsFile(program);
        program.credentials.items.insert(passwordItem, QStringLiteral("pw"));
        prefswindow& w = fw::ref<prefswindow>();
        w.CheckBox1->setValue(true);
        const QByteArray afterTick = prefsFile(program);

        // PushButton7 is the reset button. Each click records one message-box text, so two clicks
        // give two.
        testing::click(*w.PushButton7);
        QCOMPARE(program.messageBox.texts, QStringList{QStringLiteral(" Unable to reset settings. Check file? ")});
        testing::click(*w.PushButton7);
        QCOMPARE(program.messageBox.texts.size(), 2);
        // Reset left the file as it was after the tick.
        QCOMPARE(prefsFile(program), afterTick);
        QVERIFY(afterTick.startsWith(fileBefore));
        // The keyring item is unchanged and no store was attempted.
        QCOMPARE(program.credentials.items.value(passwordItem), QStringLiteral("pw"));
        QCOMPARE(program.credentials.stores, 0);
        // The window stays open with its tick and both login fields as opening set them.
        QVERIFY(w.visible() && w.CheckBox1->value());
        QCOMPARE(w.twitterUsername->text(), QStringLiteral("arena_team"));
        QCOMPARE(w.twitterPassword->text(), QStringLiteral("pw"));
    }
};

namespace {
QByteArray makeTrouble(int trouble, const testing::Program& program)
{
    const QString folder = program.configFolder();
    const QString path = folder + QStringLiteral("/Ombrelux.prefs");
    // The int is converted back to PrefsTrouble, whose values match the rows' "trouble" column.
    switch (PrefsTrouble(trouble)) {
    // Removes the owner's write permission on the folder only. The file itself keeps its
    // permissions.
    case PrefsTrouble::ReadOnlyFolder: QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); break;
    case PrefsTrouble::FolderInPlace:
        // Deletes the file and then creates a directory at its path, so the path exists but is not
        // a file.
        QFile::remove(path);
        QDir().mkpath(path);
        break;
    case PrefsTrouble::LineWithoutEquals: {
        QFile file(path);
        // Appends after the existing lines. If the file cannot be opened for appending, it stays
        // unchanged.
        if (file.open(QIODevice::Append))
            file.write("a line without an equals sign\n");
        break;
    }
    }
    // Returns the bytes as they are after the breakage, read the same way the checks read them.
    return prefsFile(program);
}
} // namespace

// QTEST_MAIN creates the QApplication and runs each private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(PrefsWindowTest)
#include "tst_prefswindow.moc"
