/*
 * Tests how the calculator window opens and what it does afterwards, driven by the fixture's
 * manual clock. Each slot builds a testing::Program, writes any stored preferences with store,
 * opens maincalc through fw::ref, then advances program.clock and checks titles, status text,
 * panel positions and timer modes. Preferences are stored before the window is opened because the
 * opening reads them, for example to push the saved theme again. ThemeRecorder must be built
 * before the window opens if pushes made during the opening are to be caught. ShowCount filters
 * every application Show event and counts them by window layout.
 */
#include "windows/maincalc.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "windows/prefswindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTest>

namespace {

// Window title once the top bar has arrived, about 450 ms after opening, and again after a
// restore.
const QString mainTitle = QStringLiteral("Ombrelux - Arena Point Calculator");
// Status line text that the 6000 ms tick puts in place of the layout text or an "EVENT:" text.
const QString credits = QStringLiteral("Developed by Tobel on Thornmere (US) Alliance  // Halvine -Version 2.5.01!");
// Status text set by the top-left load link or by a stored calconstartup of "yes".
const QString calculationLoaded = QStringLiteral("EVENT: New Calculation Screen Loaded...");
// Status text from the layout, shown until the first 6000 ms tick when no event has replaced it.
const QString layoutStatusLine =
    QStringLiteral("Developed by Gundry on Thornmere (US) Alliance  // Halvine - Version 2.3.1");

// A failing QVERIFY here only returns from this helper, so the calling test records the failure
// but keeps running.
void store(const QString& key, const QString& value)
{
    QVERIFY(PreferencesFile::PutPreff(key, value));
}

// Every theme button that ThemeRecorder hooks. The toolbar tests expect PushButton1 and
// PushButton4 to leave the window open.
const char* const themeButtons[] = {"PushButton1", "PushButton2", "PushButton4",
                                    "PushButton5", "PushButton6", "purpleparadise"};

// Stands in for the theme buttons' handlers of the open preferences window and
// records which were pushed. As the real ones do, each colour theme hides the
// window first, and the four that say so close it at the end.
struct ThemeRecorder {
    // Button names in the order their handlers ran, so a doubled or missing push shows up in the
    // comparison.
    QStringList pushed;
    bool calculatorReachable = true; // every push could reach the calculator window

    // fw::ref gives the preferences window, creating it if needed. A recorder built before
    // maincalc is opened therefore has its handlers in place when the opening pushes the saved
    // theme.
    ThemeRecorder()
    {
        prefswindow& prefs = fw::ref<prefswindow>();
        for (const char* name : themeButtons) {
            const QString button = QString::fromLatin1(name);
            auto* control = dynamic_cast<fw::PushButton*>(prefs.control(button));
            // Captures this and the window by reference, so both the recorder and that window must
            // outlive every push made while the test runs.
            control->onAction = [this, &prefs, button] {
                pushed << button;
                const maincalc* calc = fw::existing<maincalc>();
                // Folded with AND, so a single push that finds no calculator, or a closed one,
                // keeps this false for good.
                calculatorReachable = calculatorReachable && calc && !calc->closed();
                // PushButton1 neither hides nor closes. PushButton4 hides only. Every other button
                // hides and then closes.
                if (button == u"PushButton1")
                    return;
                prefs.Hide();
                if (button != u"PushButton4")
                    prefs.Close();
            };
        }
    }
};

// Counts the windows that reach the screen, by layout.
class ShowCount final : public QObject {
public:
    // Installed on the application, so it sees Show events for every object for as long as this
    // counter exists.
    ShowCount() { qApp->installEventFilter(this); }
    int of(const QString& layout) const { return shows_.value(layout); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only widget Show events that fw::Window::fromWidget maps to a window are counted.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (const fw::Window* w = fw::Window::fromWidget(static_cast<QWidget*>(watched)))
                ++shows_[w->layoutName()];
        // Returning false lets every event reach its target unchanged.
        return false;
    }

private:
    // value() gives 0 for a layout that never showed, so of() needs no key check.
    QHash<QString, int> shows_;
};

} // namespace

// The calculator window's opening, title cycle, status line, toolbar themes,
// "Reset Application", the preferences flash and the minimised result, on the
// manual clock.
class OpeningTest : public QObject {
    Q_OBJECT

private slots:
    // With nothing stored, the defaults apply: the welcome panel sits in the visible slot at 71
    // and the calculation panel is parked at -290.
    void opensWithoutPreferencesFile()
    {
        testing::Program program;
        // No preferences window exists before the calculator opens, so the one checked below was
        // created by the opening.
        QVERIFY(!fw::existing<prefswindow>());
        maincalc& w = fw::ref<maincalc>();

        QCOMPARE(w.OSVersion->text(), QStringLiteral("OS: Mac"));
        QCOMPARE(w.OSVersion->helpTag(), QStringLiteral("OS: Mac OS X"));
        QCOMPARE(w.showmenubutton->text(), QStringLiteral("Version 2.5.01!"));
        QCOMPARE(w.showmenubutton->helpTag(), QStringLiteral("You are using version 2.5.01!"));
        // The version was read from the preferences window, which the opening hid again.
        prefswindow* prefs = fw::existing<prefswindow>();
        QVERIFY(prefs);
        QVERIFY(!prefs->visible());
        QVERIFY(!prefs->CheckBox1->value());
        QVERIFY(w.visible());
        QCOMPARE(w.welcomebox->top(), 71);
        QCOMPARE(w.ratingcalculate->top(), -290);
        QCOMPARE(w.StaticText1->text(), layoutStatusLine);
        QCOMPARE(w.titlemain->text(), QStringLiteral("Ombrelux"));
        // The opening only reads preferences. With defaults it writes no file.
        QVERIFY(!QFile::exists(program.configFolder() + QStringLiteral("/Ombrelux.prefs"))); // nothing stored
    }

    // Only the five exact lowercase names push a button. Absent, "default", unknown and
    // differently cased values push nothing.
    void savedThemeIsPushedAgain_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("pushed");
        QTest::newRow("none stored") << QString() << QStringList();
        QTest::newRow("default") << "default" << QStringList();
        QTest::newRow("unknown word") << "sunset" << QStringList();
        QTest::newRow("other letter case") << "BlueNeon" << QStringList();
        QTest::newRow("classwhite") << "classwhite" << QStringList{"PushButton2"};
        QTest::newRow("blueneon") << "blueneon" << QStringList{"PushButton4"};
        QTest::newRow("greenglow") << "greenglow" << QStringList{"PushButton5"};
        QTest::newRow("fieryred") << "fieryred" << QStringList{"PushButton6"};
        QTest::newRow("purpleparadise") << "purpleparadise" << QStringList{"purpleparadise"};
    }
    void savedThemeIsPushedAgain()
    {
        QFETCH(QString, saved);
        QFETCH(QStringList, pushed);
        testing::Program program;
        // The empty "none stored" row leaves the key unset rather than storing an empty string.
        if (!saved.isEmpty())
            store(QStringLiteral("savedtheme"), saved);
        // Built before the calculator so the push made during the opening is recorded.
        ThemeRecorder themes;
        maincalc& w = fw::ref<maincalc>();
        QCOMPARE(themes.pushed, pushed);
        QVERIFY(themes.calculatorReachable); // the window being opened answers the registry
        // Closed by the theme or not, the preferences window ends the opening hidden.
        QVERIFY(fw::existing<prefswindow>());
        QVERIFY(!fw::existing<prefswindow>()->visible());
        QCOMPARE(w.showmenubutton->text(), QStringLiteral("Version 2.5.01!"));
    }

    // Only the exact value "yes" opens with the calculation panel. "Yes", "no" and empty do not.
    void calculationPanelOnStartup_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("calculation");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Yes") << "Yes" << false;
    }
    void calculationPanelOnStartup()
    {
        QFETCH(QString, value);
        QFETCH(bool, calculation);
        testing::Program program;
        // Unlike the theme test, the empty value is stored, so an empty setting is tested rather
        // than an absent one.
        store(QStringLiteral("calconstartup"), value);
        maincalc& w = fw::ref<maincalc>();
        // For "yes" the calculation panel takes 71 and the welcome panel moves down to 366.
        // Otherwise the welcome panel keeps 71 and the calculation panel stays at -290.
        QCOMPARE(w.ratingcalculate->top(), calculation ? 71 : -290);
        QCOMPARE(w.welcomebox->top(), calculation ? 366 : 71);
        QCOMPARE(w.StaticText1->text(), calculation ? calculationLoaded : layoutStatusLine);
        QVERIFY(!w.StaticText11->underline());
        // The preferences checkbox mirrors the stored setting.
        QCOMPARE(fw::existing<prefswindow>()->CheckBox1->value(), calculation);
        // 5999 ms then 1 ms pins the status change to exactly 6000 ms after opening.
        program.clock.advance(5999);
        QCOMPARE(w.StaticText1->text(), calculation ? calculationLoaded : layoutStatusLine);
        program.clock.advance(1);
        QCOMPARE(w.StaticText1->text(), credits);
    }

    void titleCycles()
    {
        testing::Program program;
        maincalc* w = &fw::ref<maincalc>();
        // Five texts that cycle. Entries 5 and 6 check that the cycle wraps back to the first two.
        const QStringList titles{"Ombrelux",           "Arena Point Calculator",    "Version 2.5.01!",
                                 "Developed by Tobel", "Formula verified for 3.2+", "Ombrelux",
                                 "Arena Point Calculator"};
        // Each pass checks the text is unchanged at 5999 ms and then steps 1 ms onto the next 6000
        // ms tick.
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(w->titlemain->text(), titles.at(i));
            program.clock.advance(5999);
            QCOMPARE(w->titlemain->text(), titles.at(i));
            program.clock.advance(1);
        }

        // A new window starts again from the layout's text.
        w->PushButton3->Push();
        // Looked up again because the old pointer refers to the closed window.
        w = fw::existing<maincalc>();
        QCOMPARE(w->titlemain->text(), titles.at(0));
        program.clock.advance(6000);
        QCOMPARE(w->titlemain->text(), titles.at(1));
    }

    void statusLineReplacesAnEventText()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // The load link sets the event text at once. The next 6000 ms tick swaps it for the
        // credits.
        testing::click(*w.StaticText11);
        QCOMPARE(w.StaticText1->text(), calculationLoaded);
        program.clock.advance(5999);
        QCOMPARE(w.StaticText1->text(), calculationLoaded);
        program.clock.advance(1);
        QCOMPARE(w.StaticText1->text(), credits);
        // An "EVENT:" text set by any route is replaced on the following tick as well.
        w.StaticText1->setText(QStringLiteral("EVENT: something"));
        program.clock.advance(6000);
        QCOMPARE(w.StaticText1->text(), credits);
    }

    void osLabelShowsItsMessage()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // A click shows exactly one message box with the build text.
        testing::click(*w.OSVersion);
        QCOMPARE(program.messageBox.texts,
                 QStringList{"This version of Ombrelux was programmed for Mac OS X 32bit and is running as "
                             "MacOS32bit Universal Binary"});
        // Called directly at (0, 0), the mouse-down handler returns false.
        QVERIFY(!w.OSVersion_MouseDown(0, 0));
    }

    void resetOpensAFreshWindow()
    {
        testing::Program program;
        // Storing blueneon makes each opening push PushButton4, so two pushes show that both
        // windows opened with the theme.
        store(QStringLiteral("savedtheme"), QStringLiteral("blueneon"));
        ThemeRecorder themes;
        maincalc* old = &fw::ref<maincalc>();
        // Changes team size, rating, width, elapsed time and minimised state, so the fresh window
        // can be checked for the layout's values instead.
        testing::click(*old->v3click);
        old->ratinginput->setText(QStringLiteral("2200"));
        old->setWidth(575);
        program.clock.advance(2500);
        old->Minimize();

        old->PushButton3->Push();
        QVERIFY(old->closed());
        maincalc* fresh = fw::existing<maincalc>();
        QVERIFY(fresh && fresh != old);
        // Lets the fixture finish pending work before the fresh window's state is checked.
        testing::settle();

        // The layout's state, opened again with its saved theme.
        QCOMPARE(themes.pushed, (QStringList{"PushButton4", "PushButton4"}));
        QVERIFY(fresh->visible());
        QVERIFY(!fresh->minimized());
        // The fresh window's top bar has not arrived yet, so it still carries the loading title.
        QCOMPARE(fresh->title(), QStringLiteral("Ombrelux is loading..."));
        // 426 is the layout width, not the 575 set on the old window.
        QCOMPARE(fresh->width(), 426);
        QVERIFY(!fresh->RoundRectangle6->visible());
        QCOMPARE(fresh->pointsreturn->text(), QStringLiteral("Enter Your Rating"));
        QCOMPARE(fresh->ratinginput->text(), QStringLiteral("Enter"));
        QVERIFY(!fresh->v3click->bold());
        QCOMPARE(fresh->ratingcalculate->top(), -290);
        QCOMPARE(fresh->topbar->top(), -134);
        QCOMPARE(fresh->OSVersion->text(), QStringLiteral("OS: Mac"));
        QVERIFY(!fw::existing<prefswindow>()->visible());
        program.clock.advance(6000); // the old window's timers are gone with it
        // One 6000 ms step moves the fresh window's title to the second text, from its own timer
        // alone.
        QCOMPARE(fresh->titlemain->text(), QStringLiteral("Arena Point Calculator"));
    }

    void minimisedShowsTheResult_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("points");
        // With no size chosen, the points box shows the prompt and the size box shows "Error".
        QTest::newRow("fresh window") << "" << "" << "Enter Your Rating";
        // Choosing 3v3 and entering 2200 gives an estimate of 1118.
        QTest::newRow("3v3 2200") << "3v3" << "2200" << "1118";
        // A rating of 22 with 5v5 shows a waiting text instead of a number.
        QTest::newRow("5v5 waiting") << "5v5" << "22" << "Please Wait...";
    }
    void minimisedShowsTheResult()
    {
        QFETCH(QString, size);
        QFETCH(QString, rating);
        QFETCH(QString, points);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        if (!size.isEmpty())
            testing::click(*w.control(u'v' + size.front() + QStringLiteral("click")));
        if (!rating.isEmpty())
            w.ratinginput->setText(rating);
        const QString bigSize = size.isEmpty() ? QStringLiteral("Error") : size;
        program.clock.advance(500); // the top bar has arrived and set the usual title

        // Minimising shows RoundRectangle6 with the result and starts redominimize in mode 2,
        // while the title stays unchanged.
        w.Minimize();
        QVERIFY(w.minimized());
        QVERIFY(w.RoundRectangle6->visible());
        QCOMPARE(w.bigrating->text(), points);
        QCOMPARE(w.bigTeamSize->text(), bigSize);
        QCOMPARE(w.redominimize->mode(), 2);
        QCOMPARE(w.title(), mainTitle);

        // A second later it is minimised once more, under the result's title, and stays so.
        program.clock.advance(1000);
        QVERIFY(w.minimized());
        QVERIFY(w.RoundRectangle6->visible());
        QCOMPARE(w.title(), QStringLiteral("Estimated Points"));
        QCOMPARE(w.bigrating->text(), points);
        QCOMPARE(w.bigTeamSize->text(), bigSize);
        // redominimize is back in mode 0 after its single redo.
        QCOMPARE(w.redominimize->mode(), 0);
        // Seen whole: long texts are drawn smaller, points at the layout's size.
        const QFont font = w.bigrating->widget()->font();
        QVERIFY(QFontMetrics(font).horizontalAdvance(points) <= w.bigrating->width());
        // 120 px is used exactly when the text has at most four characters. "1118" keeps it, while
        // the longer texts are drawn smaller to fit the width checked above.
        QCOMPARE(font.pixelSize() == 120, points.size() <= 4);
        // Five more seconds change nothing: the redo happens once.
        program.clock.advance(5000);
        QVERIFY(w.minimized());
        QCOMPARE(w.title(), QStringLiteral("Estimated Points"));

        // Restoring hides the result panel, stops the redo timer and puts back the main title.
        w.Restore();
        QVERIFY(!w.minimized());
        QVERIFY(!w.RoundRectangle6->visible());
        QCOMPARE(w.title(), mainTitle);
        QCOMPARE(w.redominimize->mode(), 0);
    }

    void restoreWithinTheSecondStopsTheRedo()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        program.clock.advance(500);
        w.Minimize();
        // 999 ms is 1 ms short of the redo, so the restore comes first.
        program.clock.advance(999);
        w.Restore();
        QVERIFY(!w.RoundRectangle6->visible());
        QCOMPARE(w.redominimize->mode(), 0);
        QCOMPARE(w.title(), mainTitle);
        // Three more seconds show that the cancelled redo never minimises the window again.
        program.clock.advance(3000);
        QVERIFY(!w.minimized());
        QVERIFY(!w.RoundRectangle6->visible());
        QCOMPARE(w.title(), mainTitle);
    }

    void teamSizeStaysFromAnEarlierMinimise()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // The first minimise after choosing 2v2 sets the size text.
        testing::click(*w.v2click);
        w.Minimize();
        w.Restore();
        w.v2click->setTextColor(fw::Color(0xFFF600)); // as though no size were chosen
        // This minimise sees no size chosen, yet the earlier text is kept rather than being
        // replaced by "Error".
        w.Minimize();
        QCOMPARE(w.bigTeamSize->text(), QStringLiteral("2v2"));
    }

    // Maps each toolbar item to the theme button it pushes, and what it leaves of an open
    // preferences window.
    void toolbarThemeItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closedAtEnd");  // the preferences window is left closed
        QTest::addColumn<bool>("sameInstance"); // a hidden one is the window that was open
        QTest::newRow("black_menubar") << "black_menubar" << "PushButton1" << false << true;
        QTest::newRow("Purple_menubar") << "Purple_menubar" << "purpleparadise" << true << false;
        QTest::newRow("blueneon_menubar") << "blueneon_menubar" << "PushButton4" << false << true;
        // Green and fiery leave a hidden window that is not the instance that was open before.
        QTest::newRow("green_menubar") << "green_menubar" << "PushButton5" << false << false;
        QTest::newRow("fiery_menubar") << "fiery_menubar" << "PushButton6" << false << false;
    }
    void toolbarThemeItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(bool, closedAtEnd);
        QFETCH(bool, sameInstance);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // Built after the calculator so only the toolbar's push is recorded, on the window the
        // opening created.
        ThemeRecorder themes;
        prefswindow* before = fw::existing<prefswindow>();
        // Shown first so that the hide made by the push can be seen.
        before->Show();

        w.toolItem(item)->action()->trigger();
        QCOMPARE(themes.pushed, QStringList{button});
        prefswindow* after = fw::existing<prefswindow>();
        // Purple leaves no preferences window at all, so there is nothing further to compare.
        if (closedAtEnd) {
            QVERIFY(!after);
            return;
        }
        QVERIFY(after);
        QCOMPARE(after == before, sameInstance);
        QVERIFY(!after->visible());
    }

    // The same toolbar items, pushed after the preferences window has been closed.
    void toolbarThemeItemWithPreferencesClosed_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("hides");
        QTest::newRow("black_menubar") << "black_menubar" << true;
        QTest::newRow("Purple_menubar") << "Purple_menubar" << false;
        QTest::newRow("blueneon_menubar") << "blueneon_menubar" << true;
        QTest::newRow("green_menubar") << "green_menubar" << true;
        QTest::newRow("fiery_menubar") << "fiery_menubar" << true;
    }
    void toolbarThemeItemWithPreferencesClosed()
    {
        QFETCH(QString, item);
        QFETCH(bool, hides);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // Close plus settle leaves no preferences window before the trigger, so any window found
        // afterwards was created for the push.
        fw::existing<prefswindow>()->Close();
        testing::settle();

        w.toolItem(item)->action()->trigger();
        // A window was created for the push, and opened as always.
        prefswindow* prefs = fw::existing<prefswindow>();
        if (hides) {
            QVERIFY(prefs);
            QVERIFY(!prefs->visible());
        }
        // Purple may leave none. Any window that does exist must carry the preferences title.
        if (prefs)
            QCOMPARE(prefs->title(), QStringLiteral("Ombrelux - Preferences"));
        // A theme push never closes the calculator.
        QVERIFY(!w.closed());
    }

    void preferencesFlashOnce()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        prefswindow* prefs = fw::existing<prefswindow>();
        // preftheme runs in mode 2 until the flash at 1000 ms, then turns itself off.
        program.clock.advance(999);
        QCOMPARE(w.preftheme->mode(), 2);
        program.clock.advance(1);
        QCOMPARE(w.preftheme->mode(), 0);
        // The flash reuses the window the opening created and leaves it hidden.
        QCOMPARE(fw::existing<prefswindow>(), prefs);
        QVERIFY(!prefs->visible());
    }

    // The preferences window that the opening creates, and the flash shows and
    // hides, never reaches the screen.
    void preferencesWindowNeverOnScreen()
    {
        testing::Program program;
        // Installed before the calculator opens so its own Show event is counted.
        ShowCount shows;
        fw::ref<maincalc>();
        // Delivers queued events, so any Show caused by the opening or by the flash reaches the
        // counter.
        QCoreApplication::processEvents();
        program.clock.advance(1000);
        QCoreApplication::processEvents();
        QVERIFY(fw::existing<prefswindow>());
        QCOMPARE(shows.of(QStringLiteral("prefswindow")), 0);
        // The calculator itself reaches the screen exactly once.
        QCOMPARE(shows.of(QStringLiteral("maincalc")), 1);
    }

    void preferencesFlashRecreatesAClosedWindow()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        prefswindow* old = fw::existing<prefswindow>();
        // Closed before the 1000 ms flash, so the flash has no window to reuse.
        old->Close();
        testing::settle();
        QVERIFY(!fw::existing<prefswindow>());
        program.clock.advance(1000);
        prefswindow* fresh = fw::existing<prefswindow>();
        QVERIFY(fresh);
        QVERIFY(!fresh->visible());
        QCOMPARE(fresh->title(), QStringLiteral("Ombrelux - Preferences"));
        QCOMPARE(w.preftheme->mode(), 0);
    }
};

// Generates main, which creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OpeningTest)
#include "tst_opening.moc"
