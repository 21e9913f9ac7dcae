/*
 * Tests the calculator window's sliding panels on the manual clock, in 10 ms ticks. Each slot
 * opens maincalc, then checks panel tops, timer modes and hide counts after exact tick counts.
 * startSlides sets three timers to mode 2, as a team-size click does, so the welcome and
 * calculation slides start on the same tick. HideCounter counts Hide events on one control's
 * widget, which shows how often that panel is redrawn along the way.
 */
#include "windows/maincalc.h"
#include "fixture.h"

#include <QTest>
#include <QWidget>

namespace {

// Counts how often a control's widget is hidden.
class HideCounter final : public QObject {
public:
    // Filters only this control's widget, not its children.
    explicit HideCounter(fw::Control& control) { control.widget()->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // Counting never consumes the event.
        return false;
    }
};

// What a team-size click does to the panel timers.
void startSlides(maincalc& w)
{
    // All three are set together, so both panel slides and the later reset at 6000 ms are timed
    // from this call.
    w.quickfixbox2->setMode(2);
    w.startmove->setMode(2);
    w.welcomeboxmove->setMode(2);
}

} // namespace

// The calculator window's sliding panels, tick by tick on the manual clock.
class PanelsTest : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsLayoutSize()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // 426 x 356 is the layout's content size. Equal minimum and maximum sizes make the window
        // fixed.
        QCOMPARE(w.content()->size(), QSize(426, 356));
        QCOMPARE(w.topLevel()->width(), 426);
        QCOMPARE(w.topLevel()->minimumSize(), w.topLevel()->maximumSize()); // not resizable
        QVERIFY(w.visible());
    }

    void topBarSlidesIn()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QCOMPARE(w.topbar->top(), -134);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux is loading..."));
        // The bar rises 2 px per tick: 43 ticks take it from -134 to -48.
        program.clock.advance(43 * 10);
        QCOMPARE(w.topbar->top(), -48);
        // The 44th tick reaches -46. The 45th leaves it there, switches the title and turns
        // topbarinc off.
        program.clock.advance(10);
        QCOMPARE(w.topbar->top(), -46);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux is loading..."));
        program.clock.advance(10);
        QCOMPARE(w.topbar->top(), -46);
        QCOMPARE(w.title(), QStringLiteral("Ombrelux - Arena Point Calculator"));
        QCOMPARE(w.topbarinc->mode(), 0);
        // titlemain sits at 1 while the bar is at -46, keeping a fixed 47 px offset from it.
        QCOMPARE(w.titlemain->top(), -87 + 88); // held controls follow the bar
        // This brings the total to 6000 ms. topbarstation then sets the bar to -47 and stops, and
        // the held controls move up by 1.
        program.clock.advance(6000 - 450);
        QCOMPARE(w.topbar->top(), -47);
        QCOMPARE(w.topbarstation->mode(), 0);
        QCOMPARE(w.titlemain->top(), 0);
        QCOMPARE(w.StaticText2->top(), 19);
        QCOMPARE(w.v2click->top(), 36);
    }

    void calculationPanelSlidesInAndWelcomeOut()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        HideCounter panel(*w.ratingcalculate);
        startSlides(w);
        // Welcome panel moves 6 px per tick: 49 ticks take it from 71 to 365.
        program.clock.advance(49 * 10);
        QCOMPARE(w.welcomebox->top(), 365);
        // Tick 50 overshoots to 371, and tick 51 settles it back at 366 and stops welcomeboxmove.
        program.clock.advance(10);
        QCOMPARE(w.welcomebox->top(), 371);
        program.clock.advance(10);
        QCOMPARE(w.welcomebox->top(), 366);
        QCOMPARE(w.welcomeboxmove->mode(), 0);

        // The calculation panel moves 4 px per tick: 90 ticks take it from -290 to 70. Tick 91
        // overshoots to 74 and tick 92 settles at 71.
        program.clock.advance((90 - 51) * 10);
        QCOMPARE(w.ratingcalculate->top(), 70);
        program.clock.advance(10);
        QCOMPARE(w.ratingcalculate->top(), 74);
        QVERIFY(w.ratingcalculate->shown());
        program.clock.advance(10);
        QCOMPARE(w.ratingcalculate->top(), 71);
        QCOMPARE(w.startmove->mode(), 0);
        // fixwindows starts when the calculation panel arrives. The inner controls are placed from
        // its new top.
        QCOMPARE(w.fixwindows->mode(), 2);
        QCOMPARE(w.ratinginput->top(), 168);
        QCOMPARE(w.Canvas1->top(), 214);
        QCOMPARE(w.pointsreturn->top(), 273);

        // Hidden and shown again at every step; its first six steps lie wholly
        // above the window, out of view, where nothing is to be hidden.
        QCOMPARE(panel.hides, 91 - 6);
        // 2990 ms after arrival nothing further has been redrawn.
        program.clock.advance(2990);
        QCOMPARE(panel.hides, 85);
        program.clock.advance(10); // 3 s after arrival: one redraw
        QCOMPARE(panel.hides, 86);
        QVERIFY(w.ratingtopointsbar->shown() && w.StaticText6->shown() && w.StaticText7->shown());
        QCOMPARE(w.fixwindows->mode(), 0);

        w.ratingcalculate->setTop(60); // 6 s after the click both panels are set again
        w.welcomebox->setTop(300);
        // 920 ms of slide plus 3000 ms makes 3920, so this reaches 6000 ms after startSlides, when
        // quickfixbox2 resets both panels and stops.
        program.clock.advance(6000 - 3920);
        QCOMPARE(w.ratingcalculate->top(), 71);
        QCOMPARE(w.welcomebox->top(), 366);
        QCOMPARE(w.quickfixbox2->mode(), 0);
    }

    // Panels already at their end positions: the first tick stops both slide timers without moving
    // anything.
    void slideOfAPanelInPlaceMovesNothing()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        w.ratingcalculate->setTop(71);
        w.welcomebox->setTop(366);
        HideCounter panel(*w.ratingcalculate);
        startSlides(w);
        program.clock.advance(10);
        QCOMPARE(w.ratingcalculate->top(), 71);
        QCOMPARE(w.welcomebox->top(), 366);
        QCOMPARE(w.startmove->mode(), 0);
        QCOMPARE(w.welcomeboxmove->mode(), 0);
        program.clock.advance(3000);
        // The only hide counted is a single redraw 3 s later.
        QCOMPARE(panel.hides, 1);
    }

    // Either link jumps straight to the final layout, with its own status text, and leaves the
    // slide and redraw timers off.
    void instantLoadLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("status");
        QTest::newRow("top left tab") << "StaticText11" << "EVENT: New Calculation Screen Loaded...";
        QTest::newRow("welcome text") << "StaticText9" << "EVENT: Calculation Screen Loaded/Loading";
    }
    void instantLoadLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, status);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        testing::click(*w.control(link));
        QCOMPARE(w.welcomebox->top(), 366);
        QCOMPARE(w.ratingcalculate->top(), 71);
        QCOMPARE(w.StaticText1->text(), status);
        QCOMPARE(w.ratingtopointsbar->text(), QStringLiteral("Rating to Points - Choose Team Size"));
        QCOMPARE(w.fixwindows->mode(), 0);
        QCOMPARE(w.startmove->mode(), 0);
    }

    void linkInTheMiddleOfASlideEndsIt()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        startSlides(w);
        // 200 ms is 20 ticks, partway through both slides.
        program.clock.advance(200);
        testing::click(*w.StaticText11);
        program.clock.advance(10);
        // The next tick finishes the slide at the final positions. Unlike a link used at rest,
        // fixwindows is left running.
        QCOMPARE(w.ratingcalculate->top(), 71);
        QCOMPARE(w.welcomebox->top(), 366);
        QCOMPARE(w.startmove->mode(), 0);
        QCOMPARE(w.fixwindows->mode(), 2);
    }

    void loadLinkUnderlinesOnHover()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        QVERIFY(!w.StaticText11->underline());
        testing::enter(*w.StaticText11);
        QVERIFY(w.StaticText11->underline());
        testing::leave(*w.StaticText11);
        QVERIFY(!w.StaticText11->underline());
        testing::enter(*w.StaticText11);
        // A click while hovered also clears the underline.
        testing::click(*w.StaticText11);
        QVERIFY(!w.StaticText11->underline());
    }

    void hiddenPanelsStayUnseen()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // Each of these has its visible flag set but is not on screen, because it lies inside an
        // off-view or hidden panel.
        for (fw::Control* c : {static_cast<fw::Control*>(w.bigrating), static_cast<fw::Control*>(w.bigTeamSize),
                               static_cast<fw::Control*>(w.PushButton3), static_cast<fw::Control*>(w.updatetext),
                               static_cast<fw::Control*>(w.PushButton1)}) {
            QVERIFY(c->visible());
            QVERIFY(!c->shown());
        }
        QVERIFY(!w.unabletocheck->visible());
    }
};

QTEST_MAIN(PanelsTest)
#include "tst_panels.moc"
