/*
 * Timer handlers move the window's panels a few pixels per tick and, on reaching a resting top,
 * snap the panel there and switch themselves off. Two click handlers and the one-shot quickfixbox2
 * timer set the panels in place directly instead. When startmove ends, it starts fixwindows, which
 * repaints the calculation panel's labels once. Each repaint is forced the same way, by hiding a
 * control and showing it again.
 */
#include "windows/maincalc.h"

// The top bar slides in once; the calculation panel slides into view and the
// welcome panel out of it after a team-size click. Every tick reads the
// panel's current top, so a panel placed directly ends its slide at once.

namespace {
constexpr int topbarInPlace = -47;

void redraw(fw::Control* control)
{
    control->setVisible(false);
    control->setVisible(true);
}
} // namespace

void maincalc::topbarinc_Action()
{
    // The title is set only when the bar stops; for example, from -51 the ticks go to -49, then
    // -47, then stop.
    if (topbar->top() >= topbarInPlace) {
        topbarinc->setMode(0);
        setTitle(QStringLiteral("Ombrelux - Arena Point Calculator"));
    } else {
        topbar->setTop(topbar->top() + 2);
    }
}

void maincalc::topbarstation_Action()
{
    topbar->setTop(topbarInPlace);
    topbarstation->setMode(0);
}

void maincalc::startmove_Action()
{
    // The last 4 px step can pass the resting top, so the top is set exactly before the repaint
    // timer starts.
    if (ratingcalculate->top() >= calculationInPlace) {
        startmove->setMode(0);
        ratingcalculate->setTop(calculationInPlace);
        fixwindows->setMode(2);
    } else {
        ratingcalculate->setTop(ratingcalculate->top() + 4);
        redraw(ratingcalculate);
    }
}

void maincalc::fixwindows_Action()
{
    redraw(ratingtopointsbar);
    redraw(StaticText6);
    redraw(StaticText7);
    redraw(ratingcalculate);
    fixwindows->setMode(0);
}

void maincalc::welcomeboxmove_Action()
{
    if (welcomebox->top() >= welcomeAway) {
        welcomeboxmove->setMode(0);
        welcomebox->setTop(welcomeAway);
    } else {
        // The last 6 px step is likewise replaced by the exact resting top on the next tick.
        welcomebox->setTop(welcomebox->top() + 6);
    }
}

void maincalc::quickfixbox2_Action()
{
    ratingcalculate->setTop(calculationInPlace);
    welcomebox->setTop(welcomeAway);
    quickfixbox2->setMode(0);
}

bool maincalc::StaticText11_MouseDown(int, int)
{
    welcomebox->setTop(welcomeAway);
    ratingcalculate->setTop(calculationInPlace);
    StaticText1->setText(QStringLiteral("EVENT: New Calculation Screen Loaded..."));
    StaticText11->setUnderline(false);
    return false;
}

void maincalc::StaticText11_MouseEnter() { StaticText11->setUnderline(true); }
void maincalc::StaticText11_MouseExit() { StaticText11->setUnderline(false); }

bool maincalc::StaticText9_MouseDown(int, int)
{
    welcomebox->setTop(welcomeAway);
    ratingcalculate->setTop(calculationInPlace);
    StaticText1->setText(QStringLiteral("EVENT: Calculation Screen Loaded/Loading"));
    return false;
}
