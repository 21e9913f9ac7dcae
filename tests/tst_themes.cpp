/*
 * Drives the calculator and preferences windows through the theme buttons, then checks the
 * colours, backdrop, stored key and window states that result. colours() reads the control list
 * from the calculator's layout resource and prints one line per colour. A test snapshots the
 * design look before any theme and compares later snapshots against themed(), which rewrites only
 * the lines a theme touches. choose() is the only way a theme is picked, so every test goes
 * through the preferences window as a user would. Each test builds its own testing::Program, and
 * time moves only through program.clock, which is what fires the delayed rebuild after "YES".
 */
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "core/pictures.h"
#include "app/ombrelux2.h"
#include "core/preferencesfile.h"
#include "app/startup.h"
#include "fixture.h"
#include "framework/dispatch.h"
#include "windows/prefswindow.h"
#include "windows/resetprogramcheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Formats the colour's rgb value as upper-case hex padded to six digits, e.g. 0x8B3 gives
// "0008B3", so lines compare with the six-digit strings in the test rows.
QString hex(fw::Color c) { return QString::number(c.rgb, 16).toUpper().rightJustified(6, u'0'); }

// Every colour of every control of the calculator window, one "control.Property=RRGGBB" line each.
QStringList colours(const maincalc& w)
{
    // A missing resource ends the whole run with qFatal, since every comparison depends on it;
    // following the layout's order keeps two snapshots line-for-line comparable.
    QFile file(QStringLiteral(":/layouts/maincalc.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no calculator layout");
    QStringList lines;
    const auto line = [&](const QString& name, const char* property, fw::Color c) {
        lines << QStringLiteral("%1.%2=%3").arg(name, QLatin1String(property), hex(c));
    };
    // Controls of other types add no line, and neither does a null control, because dynamic_cast
    // of a null pointer gives null.
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll())["controls"].toArray()) {
        const QString name = entry["name"].toString();
        fw::Control* c = w.control(name);
        if (auto* r = dynamic_cast<fw::RoundRectangle*>(c)) {
            line(name, "FillColor", r->fillColor());
            line(name, "BorderColor", r->borderColor());
        } else if (auto* e = dynamic_cast<fw::EditField*>(c)) {
            line(name, "BackColor", e->backColor());
            line(name, "TextColor", e->textColor());
        } else if (auto* s = dynamic_cast<fw::StaticText*>(c)) {
            line(name, "TextColor", s->textColor());
        }
    }
    return lines;
}

// The design look with the theme's colours on the controls a theme recolours, and on no others.
QStringList themed(QStringList look, const QString& fill, const QString& border, const QString& text)
{
    // Only these seven panels take the fill and border colours; any other round rectangle keeps
    // its design colours.
    const QStringList panels{u"ratingcalculate"_s, u"RoundRectangle4"_s, u"RoundRectangle1"_s, u"topbar"_s,
                             u"RoundRectangle3"_s, u"RoundRectangle2"_s, u"welcomebox"_s};
    // The eleven labels whose text colour follows the theme; ratinginput and newsdisplay also take
    // the fill as their back colour below.
    const QStringList texts{u"ratingtopointsbar"_s, u"StaticText6"_s, u"ratinginput"_s, u"StaticText7"_s,
                            u"titlemain"_s, u"StaticText11"_s, u"StaticText9"_s, u"newsdisplay"_s,
                            u"StaticText2"_s, u"StaticText1"_s, u"pointsreturn"_s};
    const auto set = [&](const QString& name, const QString& property, const QString& colour) {
        // Matching the whole "name.Property=" prefix keeps RoundRectangle1 from matching a name
        // like RoundRectangle10, and a name absent from look changes nothing.
        const QString prefix = name + u'.' + property + u'=';
        for (QString& l : look)
            if (l.startsWith(prefix))
                l = prefix + colour;
    };
    for (const QString& p : panels) {
        set(p, u"FillColor"_s, fill);
        set(p, u"BorderColor"_s, border);
    }
    for (const QString& f : {u"ratinginput"_s, u"newsdisplay"_s})
        set(f, u"BackColor"_s, fill);
    for (const QString& t : texts)
        set(t, u"TextColor"_s, text);
    return look;
}

// The user opens the preferences window on its Themes page and clicks a theme button.
void choose(const QString& button)
{
    // fw::ref makes a preferences window if none exists, so choose also works after a theme has
    // closed it.
    prefswindow& prefs = fw::ref<prefswindow>();
    prefs.Show();
    // Page 1 is the Themes page; setting it first puts the theme buttons on screen whatever page
    // was shown before.
    prefs.TabPanel1->setValue(1);
    auto* b = dynamic_cast<fw::PushButton*>(prefs.control(button));
    // QVERIFY returns from choose only, not from the calling test, so a missing button leaves the
    // caller running with a recorded failure.
    QVERIFY(b);
    testing::click(*b);
}

QString stored() { return PreferencesFile::GetPreff(QStringLiteral("savedtheme")); }

// True once anything asked the application to quit; the default-look tests use it to show that no
// answer ends the program.
bool quitAsked() { return startup::app()->quitStatus().has_value(); }

void forgetStored(const testing::Program& program)
{
    // Deleting the preferences file means a later stored() can only match if the next step writes
    // the key again.
    QFile::remove(program.configFolder() + QStringLiteral("/Ombrelux.prefs"));
}

} // namespace

// The five colour themes and the return to the default look through its confirmation.
class ThemesTest : public QObject {
    Q_OBJECT

    static void addThemeColumns()
    {
        // Shared by the three data-driven theme tests, so each row carries the button, its stored
        // key and the expected results.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("border");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("backdrop");        // picture name, or empty for none
        QTest::addColumn<bool>("white");              // background colour FFFFFF with its flag on
        QTest::addColumn<bool>("preferencesClosed");  // else it ends hidden
    }

    static void addThemeRows()
    {
        // Only classwhite sets the white flag and has no backdrop; only blueneon keeps the
        // preferences window, hidden, instead of closing it. purpleparadise is the one button
        // addressed by its own name.
        QTest::newRow("classwhite") << u"PushButton2"_s << u"classwhite"_s << u"FFFFFF"_s << u"000000"_s
                                    << u"000000"_s << QString() << true << true;
        QTest::newRow("blueneon") << u"PushButton4"_s << u"blueneon"_s << u"08009C"_s << u"FFFFFF"_s
                                  << u"FFFFFF"_s << u"neon_back"_s << false << false;
        QTest::newRow("greenglow") << u"PushButton5"_s << u"greenglow"_s << u"0CAF00"_s << u"30FF00"_s
                                   << u"FFFFFF"_s << u"greenneon_back"_s << false << true;
        QTest::newRow("fieryred") << u"PushButton6"_s << u"fieryred"_s << u"AA0014"_s << u"FF0006"_s
                                  << u"FFFFFF"_s << u"fieryred_back"_s << false << true;
        QTest::newRow("purpleparadise") << u"purpleparadise"_s << u"purpleparadise"_s << u"AA0094"_s
                                        << u"FF0CC0"_s << u"FFFFFF"_s << u"purplebackground"_s << false << true;
    }

private slots:
    void themeRecoloursTheCalculatorWindow_data()
    {
        addThemeColumns();
        addThemeRows();
    }

    void themeRecoloursTheCalculatorWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, fill);
        QFETCH(QString, border);
        QFETCH(QString, text);
        QFETCH(QString, backdrop);
        QFETCH(bool, white);
        QFETCH(bool, preferencesClosed);

        // The design snapshot is taken before any theme, so themed() can derive each row's
        // expected look from it.
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        const QStringList design = colours(calc);
        prefswindow& prefs = fw::ref<prefswindow>();
        prefs.TabPanel1->setValue(2); // a page the user chose stays chosen in a hidden window

        choose(button);

        // The theme recolours the existing calculator window in place instead of replacing it.
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QVERIFY(calc.visible());
        QCOMPARE(colours(calc), themed(design, fill, border, text));
        QCOMPARE(calc.backdrop(), pictures::byName(backdrop));
        QCOMPARE(calc.hasBackColor(), white);
        // The back colour reads FFFFFF in every row; only the flag checked above differs, so a
        // theme other than classwhite leaves the colour set but unused.
        QCOMPARE(hex(calc.backColor()), u"FFFFFF"_s);
        QCOMPARE(stored(), key);
        QCOMPARE(prefs.closed(), preferencesClosed);
        if (preferencesClosed) {
            QCOMPARE(fw::existing<prefswindow>(), nullptr);
        } else {
            QCOMPARE(fw::existing<prefswindow>(), &prefs);
            QVERIFY(!prefs.visible());
            // choose() put the panel on page 1, and the hidden window keeps that page.
            QCOMPARE(prefs.TabPanel1->value(), 1);
        }
        // No theme button opens the default-look confirmation.
        QVERIFY(fw::existing<resetprogramcheck>() == nullptr);
    }

    // The same theme again runs every step again: the window is recoloured, the key
    // stored once more and the preferences window (a fresh one if it was closed) closed again.
    void sameThemeTwice_data()
    {
        addThemeColumns();
        addThemeRows();
    }

    void sameThemeTwice()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, preferencesClosed);

        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(button);
        // The first pick writes the key and, in every row except blueneon, closes the preferences
        // window; settle lets that close finish before the file is deleted.
        testing::settle();
        forgetStored(program);
        // A colour no theme uses, so the check below passes only if the second pick recolours
        // pointsreturn again.
        calc.pointsreturn->setTextColor(fw::Color(0x123456));
        // Taken after the first pick: the same hidden window for blueneon, a new one for the rows
        // whose theme closed it.
        prefswindow& second = fw::ref<prefswindow>();

        choose(button);

        QCOMPARE(stored(), key);
        QCOMPARE(hex(calc.pointsreturn->textColor()), text);
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QVERIFY(calc.visible());
        QCOMPARE(second.closed(), preferencesClosed);
    }

    // The stored key brings the theme back when the calculator window opens at the next start.
    void themeComesBackAtTheNextStart_data()
    {
        addThemeColumns();
        addThemeRows();
    }

    void themeComesBackAtTheNextStart()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, fill);
        QFETCH(QString, border);
        QFETCH(QString, text);
        QFETCH(QString, backdrop);
        QFETCH(bool, white);

        QStringList design;
        QByteArray preferences;
        {
            // The first Program picks the theme, and its preferences file is read while it is
            // still in scope; the block ends it before the second start.
            testing::Program program;
            design = colours(fw::ref<maincalc>());
            choose(button);
            QFile file(program.configFolder() + u"/Ombrelux.prefs"_s);
            QVERIFY(file.open(QIODevice::ReadOnly));
            preferences = file.readAll();
        }

        testing::Program program;
        QFile file(program.configFolder() + u"/Ombrelux.prefs"_s);
        // The saved bytes go into the new Program's config folder before the calculator window is
        // first referenced, so its opening finds the stored key.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(preferences) == preferences.size());
        file.close();
        maincalc& calc = fw::ref<maincalc>();

        QVERIFY(calc.visible());
        QCOMPARE(colours(calc), themed(design, fill, border, text));
        QCOMPARE(calc.backdrop(), pictures::byName(backdrop));
        QCOMPARE(calc.hasBackColor(), white);
        QCOMPARE(stored(), key);
        // Bringing the theme back at start does not show the preferences window.
        QVERIFY(!fw::ref<prefswindow>().visible());
    }

    void whiteBackgroundStaysUnderTheNextTheme()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        // classwhite and then blueneon: the second theme sets its backdrop but does not clear the
        // white flag.
        choose(u"PushButton2"_s);
        choose(u"PushButton4"_s);
        QVERIFY(calc.hasBackColor());
        QCOMPARE(hex(calc.backColor()), u"FFFFFF"_s);
        QCOMPARE(calc.backdrop(), neon_back());

        // A new calculator window has its layout's background again.
        calc.Close();
        // Re-referencing after the close builds a new window with the flag off; the stored
        // blueneon key still brings its backdrop.
        maincalc& next = fw::ref<maincalc>();
        QVERIFY(!next.hasBackColor());
        QCOMPARE(next.backdrop(), neon_back());
    }

    void whiteRemovesTheBackdrop()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        // greenglow and then classwhite: the white theme clears the backdrop as well as setting
        // the flag.
        choose(u"PushButton5"_s);
        QCOMPARE(calc.backdrop(), greenneon_back());
        choose(u"PushButton2"_s);
        QCOMPARE(calc.backdrop(), nullptr);
        QVERIFY(calc.hasBackColor());
    }

    // The heading flashes its colour only while it is one of the prompt's two
    // colours: under a theme only the prompt's visibility flashes, until the
    // first team size settles the heading in the prompt's colour.
    void headingUnderATheme()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(u"PushButton6"_s);
        bool promptShown = calc.StaticText2->visible();
        // Each 600 ms tick flips the visibility of the prompt StaticText2 while the heading keeps
        // fieryred's FFFFFF text; four ticks check both directions twice.
        for (int tick = 0; tick < 4; ++tick) {
            program.clock.advance(600);
            QCOMPARE(hex(calc.ratingtopointsbar->textColor()), u"FFFFFF"_s);
            QCOMPARE(calc.StaticText2->visible(), !promptShown);
            promptShown = calc.StaticText2->visible();
        }

        // Choosing 3v3 settles the heading: after the next tick it has FFEB00, and 6000 ms later
        // it has not flashed back.
        testing::click(*calc.v3click);
        program.clock.advance(600);
        QCOMPARE(hex(calc.ratingtopointsbar->textColor()), u"FFEB00"_s);
        program.clock.advance(6000);
        QCOMPARE(hex(calc.ratingtopointsbar->textColor()), u"FFEB00"_s);

        // classwhite's black text replaces the settled colour at once and stays through 6000 ms.
        choose(u"PushButton2"_s);
        QCOMPARE(hex(calc.ratingtopointsbar->textColor()), u"000000"_s);
        program.clock.advance(6000);
        QCOMPARE(hex(calc.ratingtopointsbar->textColor()), u"000000"_s);
    }

    // The cover of the Twitter page closed the calculator window: the theme
    // button's reference creates one, and it ends in the theme of the button.
    void themeWithoutCalculatorWindow()
    {
        testing::Program program;
        const QStringList design = colours(fw::ref<maincalc>());
        // greenglow closes preferences, so the window is shown again and page 2's PushButton9 is
        // clicked, which closes the calculator window; settle finishes that close before the next
        // pick.
        choose(u"PushButton5"_s);
        fw::ref<prefswindow>().Show();
        fw::ref<prefswindow>().TabPanel1->setValue(2);
        testing::click(*fw::ref<prefswindow>().PushButton9);
        QCOMPARE(fw::existing<maincalc>(), nullptr);
        testing::settle();

        choose(u"PushButton6"_s);

        maincalc* calc = fw::existing<maincalc>();
        QVERIFY(calc);
        QVERIFY(calc->visible());
        // fieryred's row values written out, applied to the design snapshot taken before any
        // theme.
        QCOMPARE(colours(*calc), themed(design, u"AA0014"_s, u"FF0006"_s, u"FFFFFF"_s));
        QCOMPARE(calc->backdrop(), fieryred_back());
        QCOMPARE(stored(), u"fieryred"_s);
        QCOMPARE(fw::existing<prefswindow>(), nullptr);
    }

    // --- the default look ---------------------------------------------------------------

    void confirmationLooksAsDesigned()
    {
        testing::Program program;
        // Only makes sure a calculator window exists under the confirmation.
        fw::ref<maincalc>();
        choose(u"PushButton1"_s);
        resetprogramcheck* check = fw::existing<resetprogramcheck>();
        QVERIFY(check);
        QVERIFY(check->visible());
        QCOMPARE(check->title(), u"Changing this setting will restart Ombrelux"_s);
        QCOMPARE(check->width(), 405);
        QCOMPARE(check->height(), 104);
        const Qt::WindowFlags flags = check->topLevel()->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes keep the confirmation from being resized.
        QCOMPARE(check->topLevel()->minimumSize(), check->topLevel()->maximumSize());
        QCOMPARE(check->StaticText1->text(), u"This setting requires Ombrelux to restart"_s);
        QCOMPARE(check->StaticText2->text(), u"Are you sure you wish to proceed?"_s);
        // YES is the bold button; returnAnswersYes shows that Return triggers it.
        QCOMPARE(check->PushButton1->caption(), u"YES"_s);
        QVERIFY(check->PushButton1->bold());
        QCOMPARE(check->PushButton2->caption(), u"NO"_s);
        QVERIFY(!check->PushButton2->bold());
    }

    void defaultStoresAtOnceAndAsksOnce()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(u"PushButton6"_s);
        const QStringList look = colours(calc);
        prefswindow& prefs = fw::ref<prefswindow>();

        // The default button writes "default" before any answer, while fieryred's colours stay on
        // screen.
        choose(u"PushButton1"_s);
        QCOMPARE(stored(), u"default"_s);
        resetprogramcheck* check = fw::existing<resetprogramcheck>();
        QVERIFY(check && check->visible());
        QVERIFY(prefs.visible()); // the default button neither hides nor closes it
        QCOMPARE(colours(calc), look);

        // With the file gone, two direct pushes must write the key again and reuse the one open
        // confirmation instead of stacking more.
        forgetStored(program);
        prefs.PushButton1->Push();
        prefs.PushButton1->Push();
        QCOMPARE(stored(), u"default"_s);
        QCOMPARE(fw::existing<resetprogramcheck>(), check);
        QVERIFY(check->visible());
        // The rebuild timer stays at mode 0 without a YES; the tests below see mode 2 after YES.
        QCOMPARE(prefs.resettheme->mode(), 0);
    }

    void answerWithoutYesChangesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("NO") << false;
        QTest::newRow("close box") << true;
    }

    void answerWithoutYesChangesNothing()
    {
        QFETCH(bool, closeBox);
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(u"PushButton5"_s);
        const QStringList look = colours(calc);
        choose(u"PushButton1"_s);
        resetprogramcheck& check = *fw::existing<resetprogramcheck>();

        if (closeBox)
            check.topLevel()->close();
        else
            testing::click(*check.PushButton2);

        QVERIFY(check.closed());
        QCOMPARE(fw::existing<resetprogramcheck>(), nullptr);
        // 5000 ms is well past the 2000 ms a YES waits, so an unchanged window shows that no
        // rebuild was scheduled.
        program.clock.advance(5000);
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QVERIFY(calc.visible());
        QCOMPARE(colours(calc), look);
        QCOMPARE(calc.backdrop(), greenneon_back());
        QCOMPARE(fw::ref<prefswindow>().resettheme->mode(), 0);
        // The key is "default" though the window keeps greenglow, because it was stored at the
        // push, before the answer.
        QCOMPARE(stored(), u"default"_s);
        QVERIFY(!quitAsked());
    }

    void yesRebuildsInTheDesignLook_data()
    {
        QTest::addColumn<bool>("covered"); // the cover of the Twitter page closed the calculator window
        QTest::newRow("calculator window open") << false;
        QTest::newRow("calculator window closed") << true;
    }

    void yesRebuildsInTheDesignLook()
    {
        QFETCH(bool, covered);
        testing::Program program;
        maincalc* calc = &fw::ref<maincalc>();
        const QStringList design = colours(*calc);
        // classwhite first, so the rebuilt window must lose both the white flag and the classwhite
        // colours.
        choose(u"PushButton2"_s);
        // An attention alert about the team size, then a team size and a rating.
        calc->ratinginput->setText(u"15"_s);
        QVERIFY(fw::existing<noticealert>());
        testing::click(*calc->v3click);
        calc->ratinginput->setText(u"2200"_s);
        // A chosen team size shows as a bold label; the rebuilt window's labels are checked for
        // the opposite.
        QVERIFY(calc->v3click->bold());
        if (covered) {
            // blueneon keeps preferences, so PushButton9 can close the calculator window; calc
            // becomes null, so the checks below expect no old window.
            choose(u"PushButton4"_s);
            testing::click(*fw::ref<prefswindow>().PushButton9);
            calc = nullptr;
        }

        choose(u"PushButton1"_s);
        testing::click(*fw::existing<resetprogramcheck>()->PushButton1);
        QCOMPARE(fw::existing<resetprogramcheck>(), nullptr);
        prefswindow& prefs = fw::ref<prefswindow>();
        QCOMPARE(prefs.resettheme->mode(), 2);

        // YES starts a 2000 ms wait: at 1999 ms the old window (or none) and the notice alert are
        // still there, and the last millisecond brings the rebuild.
        program.clock.advance(1999);
        QCOMPARE(fw::existing<maincalc>(), calc);
        QVERIFY(fw::existing<noticealert>());
        program.clock.advance(1);

        QVERIFY(!calc || calc->closed());
        maincalc* rebuilt = fw::existing<maincalc>();
        QVERIFY(rebuilt && rebuilt != calc);
        QVERIFY(rebuilt->visible());
        // Colours match the design snapshot, and the team-size labels, rating input and result are
        // back to their first texts.
        QCOMPARE(colours(*rebuilt), design);
        QCOMPARE(rebuilt->backdrop(), neon_back());
        QVERIFY(!rebuilt->hasBackColor());
        for (fw::StaticText* size : {rebuilt->v2click, rebuilt->v3click, rebuilt->v5click})
            QVERIFY(!size->bold());
        QCOMPARE(rebuilt->ratinginput->text(), u"Enter"_s);
        QCOMPARE(rebuilt->pointsreturn->text(), u"Enter Your Rating"_s);
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        QCOMPARE(fw::existing<prefswindow>(), &prefs);
        QVERIFY(!prefs.visible());
        QCOMPARE(prefs.resettheme->mode(), 0);
        QCOMPARE(stored(), u"default"_s);

        QVERIFY(!quitAsked());

        // settle and then 10 s show that the timer fired only once: the rebuilt window is not
        // replaced again.
        testing::settle();
        program.clock.advance(10000); // once per "YES"
        QCOMPARE(fw::existing<maincalc>(), rebuilt);
    }

    // The theme command of the menu hides the preferences window after its push;
    // with the calculator window closed by the cover, the confirmation is all
    // there is on screen. No answer may end the program: the calculator window
    // shows, and "YES" rebuilds it on time.
    void answerWithNothingElseOnScreen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("YES") << u"YES"_s;
        QTest::newRow("NO") << u"NO"_s;
        QTest::newRow("close box") << u"close box"_s;
    }

    void answerWithNothingElseOnScreen()
    {
        QFETCH(QString, answer);
        testing::Program program;
        fw::ref<maincalc>();
        const QStringList design = colours(fw::ref<maincalc>());
        choose(u"PushButton4"_s);
        fw::ref<prefswindow>().Show();
        testing::click(*fw::ref<prefswindow>().PushButton9);
        // Pushes the default button and hides preferences in one dispatched call, as the menu
        // command does, so only the confirmation stays on screen.
        fw::dispatch([] {
            fw::ref<prefswindow>().PushButton1->Push();
            fw::ref<prefswindow>().Hide();
        });
        QVERIFY(!quitAsked());
        QCOMPARE(fw::existing<maincalc>(), nullptr);

        resetprogramcheck& check = *fw::existing<resetprogramcheck>();
        if (answer == u"YES")
            testing::click(*check.PushButton1);
        else if (answer == u"NO")
            testing::click(*check.PushButton2);
        else
            check.topLevel()->close();
        QVERIFY(check.closed());
        QVERIFY(!quitAsked());
        maincalc* calc = fw::existing<maincalc>();
        // Each answer puts a calculator window in the design look on screen at once.
        QVERIFY(calc && calc->visible());
        QCOMPARE(colours(*calc), design);

        program.clock.advance(2000);
        // Only after YES is that window closed at 2000 ms and replaced; after NO or the close box
        // it stays.
        QCOMPARE(calc->closed(), answer == u"YES");
        QVERIFY(fw::existing<maincalc>() && fw::existing<maincalc>()->visible());
        QCOMPARE(fw::existing<maincalc>()->backdrop(), neon_back()); // colours flash by now: the prompt
        QVERIFY(!fw::ref<prefswindow>().visible());
        QCOMPARE(stored(), u"default"_s);
        QVERIFY(!quitAsked());
    }

    void returnAnswersYes()
    {
        testing::Program program;
        fw::ref<maincalc>();
        choose(u"PushButton1"_s);
        resetprogramcheck& check = *fw::existing<resetprogramcheck>();
        QWidget* top = check.topLevel();
        // The confirmation must be exposed and active before the key press, or the Return goes to
        // another window.
        QVERIFY(QTest::qWaitForWindowExposed(top));
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
        QTest::keyClick(top->windowHandle(), Qt::Key_Return);
        QCOMPARE(fw::existing<resetprogramcheck>(), nullptr);
        QCOMPARE(fw::ref<prefswindow>().resettheme->mode(), 2);
    }

    // A message box open over a window that closes meanwhile: the rebuild that
    // follows "YES" (the toolbar's "Default Theme", Return, then a click on
    // "OS: Mac" within 2 s), or a theme that closes the preferences window. The
    // box stays until the user answers it, and the window goes after it.
    void boxOutlivesTheWindowUnderIt_data()
    {
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("calculator, rebuilt after YES") << true;
        QTest::newRow("preferences, closed by a theme") << false;
    }

    void boxOutlivesTheWindowUnderIt()
    {
        QFETCH(bool, rebuild);
        testing::Program program;
        // Real Qt message boxes run their own modal loop; the test uses one and marks dialogs as
        // expected.
        program.dialogsExpected = true;
        fw::platform().messageBox = &fw::qtMessageBox();
        maincalc& calc = fw::ref<maincalc>();
        fw::Window* window = &calc;
        fw::Control* opener = calc.OSVersion;
        if (rebuild) {
            // The menubar's action opens the confirmation, Return answers YES, and the rebuild
            // timer is running before the box opens.
            calc.black_menubar->action()->trigger();
            resetprogramcheck* check = fw::existing<resetprogramcheck>();
            QVERIFY(check && testing::activate(*check));
            QTest::keyClick(check->topLevel()->windowHandle(), Qt::Key_Return);
            QCOMPARE(fw::ref<prefswindow>().resettheme->mode(), 2);
        } else {
            window = &fw::ref<prefswindow>();
            window->Show();
            opener = fw::ref<prefswindow>().PushButton7; // its box: " Unable to reset settings. Check file? "
        }
        QVERIFY(testing::activate(*window));
        // QPointer turns null when the top-level widget is deleted, which the checks use to tell
        // when the window went.
        const QPointer<QWidget> top = window->topLevel();

        QPointer<QMessageBox> box;
        bool windowClosed = false, windowKept = false, boxOpen = false;
        // A zero timer fires inside the message box's modal loop started by the click below, so
        // the window closes while the box is still up.
        QTimer::singleShot(0, [&] { // in the box's loop
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Rebuild: the 2000 ms pass and the calculator window closes; otherwise greenglow's
            // button closes preferences.
            if (rebuild)
                program.clock.advance(2000);
            else
                fw::dispatch([] { fw::ref<prefswindow>().PushButton5->Push(); });
            QCoreApplication::processEvents(); // where closed windows used to be deleted
            // Read before the box is accepted: the window must be closed yet still exist while its
            // box is open.
            windowKept = top;
            windowClosed = top && window->closed();
            boxOpen = box && box->isVisible();
            if (box)
                box->accept();
        });
        testing::click(*opener);
        QVERIFY(windowClosed);
        QVERIFY(windowKept);
        QVERIFY(boxOpen);
        // Once the click returns, the box is deleted; the window is deleted afterwards, which QTRY
        // waits for.
        QVERIFY(!box); // gone with the handler that showed it
        QTRY_VERIFY(!top);
        maincalc* shown = fw::existing<maincalc>();
        QVERIFY(shown && shown->visible());
        QVERIFY(!quitAsked());
        QCOMPARE(stored(), rebuild ? u"default"_s : u"greenglow"_s);
    }

    // "YES" again while the rebuild is pending keeps its time: one rebuild, 2 s after the first.
    void secondYesKeepsTheFirstTime()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(u"PushButton1"_s);
        // First YES at time 0.
        testing::click(*fw::existing<resetprogramcheck>()->PushButton1);
        program.clock.advance(1500);
        // A second push and YES at 1500 ms; a restarted wait would rebuild at 3500 ms, not at 2000
        // ms.
        fw::ref<prefswindow>().PushButton1->Push();
        testing::click(*fw::existing<resetprogramcheck>()->PushButton1);
        program.clock.advance(500);
        QVERIFY(calc.closed());
        maincalc* rebuilt = fw::existing<maincalc>();
        // 5000 ms more with no further rebuild: only one ran.
        program.clock.advance(5000);
        QCOMPARE(fw::existing<maincalc>(), rebuilt);
    }

    // Closing the preferences window ends its timer with it.
    void themeThatClosesPreferencesCancelsTheRebuild_data()
    {
        // Exactly the four rows whose preferencesClosed is true; blueneon is covered by the next
        // test.
        QTest::addColumn<QString>("button");
        QTest::newRow("classwhite") << u"PushButton2"_s;
        QTest::newRow("greenglow") << u"PushButton5"_s;
        QTest::newRow("fieryred") << u"PushButton6"_s;
        QTest::newRow("purpleparadise") << u"purpleparadise"_s;
    }

    void themeThatClosesPreferencesCancelsTheRebuild()
    {
        QFETCH(QString, button);
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        choose(u"PushButton1"_s);
        testing::click(*fw::existing<resetprogramcheck>()->PushButton1);
        // One millisecond before the rebuild would fire, the theme closes preferences and its
        // timer with it.
        program.clock.advance(1999);
        choose(button);
        // Snapshot taken after the theme, so the check shows the window was neither rebuilt nor
        // changed later.
        const QStringList look = colours(calc);
        program.clock.advance(5000);
        QCOMPARE(fw::existing<maincalc>(), &calc);
        QVERIFY(calc.visible());
        QCOMPARE(colours(calc), look);
    }

    // A theme that keeps the preferences window keeps its timer: the rebuild
    // comes, and the new window's opening applies the theme stored last.
    void themeThatKeepsPreferencesLeavesTheRebuild()
    {
        testing::Program program;
        maincalc& calc = fw::ref<maincalc>();
        const QStringList design = colours(calc);
        choose(u"PushButton1"_s);
        testing::click(*fw::existing<resetprogramcheck>()->PushButton1);
        // blueneon at 1000 ms, halfway through the wait; it keeps preferences, so the rebuild
        // still fires at 2000 ms.
        program.clock.advance(1000);
        choose(u"PushButton4"_s);
        program.clock.advance(1000);

        QVERIFY(calc.closed());
        maincalc* rebuilt = fw::existing<maincalc>();
        QVERIFY(rebuilt && rebuilt->visible());
        QCOMPARE(colours(*rebuilt), themed(design, u"08009C"_s, u"FFFFFF"_s, u"FFFFFF"_s));
        QCOMPARE(stored(), u"blueneon"_s);
        QVERIFY(!quitAsked());
    }

    // While the confirmation is open the other windows take no input.
    void confirmationBlocksTheOtherWindows()
    {
        testing::Program program;
        fw::ref<maincalc>();
        prefswindow& prefs = fw::ref<prefswindow>();
        choose(u"PushButton1"_s);
        // Lets the modal confirmation take effect before the click.
        QCoreApplication::processEvents();
        QWindow* window = prefs.topLevel()->windowHandle();
        QVERIFY(window);
        // The point 30,16 inside BevelButton1 in the preferences top-level's coordinates, so a
        // real mouse click lands on that button.
        const QPoint close = prefs.BevelButton1->widget()->mapTo(prefs.topLevel(), QPoint(30, 16));

        QTest::mouseClick(window, Qt::LeftButton, {}, close);
        // The modal confirmation swallows the click.
        QVERIFY(prefs.visible());

        testing::click(*fw::existing<resetprogramcheck>()->PushButton2);
        QCoreApplication::processEvents();
        // With the confirmation gone, the same click hides preferences.
        QTest::mouseClick(window, Qt::LeftButton, {}, close);
        QVERIFY(!prefs.visible());
    }
};

// QTEST_MAIN creates the application the widgets need and runs every private slot.
QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
