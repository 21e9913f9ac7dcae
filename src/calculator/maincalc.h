/*
 * Declares the calculator window: public pointers to each control, timer and toolbar item, which
 * stay null until bindControls fills them, and the handlers their callbacks call. Other code
 * reaches these controls directly through the registry. The Load Calculation command moves
 * welcomebox and ratingcalculate, and Check for Updates reads unabletocheck. The handlers are
 * grouped by feature: sliding panels, team size and rating, and posting.
 */
#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"

// The calculator window: team size, rating and points, with its sliding panels.
class maincalc final : public fw::Window {
public:
    maincalc() : fw::Window(QStringLiteral("maincalc")) {}

    // ratingcalculate is the calculation panel; Load Calculation sets its top together with
    // welcomebox's.
    fw::RoundRectangle* ratingcalculate{};
    fw::RoundRectangle* RoundRectangle7{};
    fw::Canvas* Canvas1{};
    fw::StaticText* StaticText7{};
    fw::StaticText* StaticText6{};
    fw::RoundRectangle* RoundRectangle3{};
    // StaticText1 is the status line that commands write "EVENT: ..." messages to.
    fw::StaticText* StaticText1{};
    fw::StaticText* pointsreturn{};
    fw::RoundRectangle* RoundRectangle4{};
    fw::EditField* ratinginput{};
    fw::StaticText* ratingtopointsbar{};
    fw::RoundRectangle* topbar{};
    fw::RoundRectangle* RoundRectangle1{};
    fw::StaticText* titlemain{};
    fw::RoundRectangle* RoundRectangle5{};
    fw::StaticText* StaticText2{};
    // These are the team-size labels; the chosen one is marked by its text colour, which the
    // minimise handler compares to pick "2v2", "3v3" or "5v5".
    fw::StaticText* v2click{};
    fw::StaticText* v3click{};
    fw::StaticText* v5click{};
    fw::RoundRectangle* importantupdatedis{};
    fw::StaticText* updateavailbletext{};
    fw::StaticText* updatestatus{};
    fw::PushButton* PushButton1{};
    fw::PushButton* PushButton2{};
    fw::RoundRectangle* welcomebox{};
    fw::StaticText* StaticText8{};
    fw::StaticText* StaticText9{};
    fw::StaticText* StaticText10{};
    fw::EditField* newsdisplay{};
    fw::RoundRectangle* RoundRectangle2{};
    fw::StaticText* OSVersion{};
    // showmenubutton holds the "Version ...!" text, which the title cycle and the status line
    // reuse.
    fw::StaticText* showmenubutton{};
    fw::StaticText* StaticText11{};
    fw::EditField* updatetext{};
    // RoundRectangle6 is made visible while the window is minimised, and bigrating and bigTeamSize
    // then hold the copied result and team size.
    fw::RoundRectangle* RoundRectangle6{};
    fw::StaticText* bigrating{};
    fw::PushButton* PushButton3{};
    fw::EditField* errorblocked{};
    fw::StaticText* bigTeamSize{};
    // When this label is visible, its text is the error code that Check for Updates reports; code
    // "103" gets its own guess.
    fw::StaticText* unabletocheck{};

    fw::Timer* namechange{};
    fw::Timer* updatetextflash{};
    fw::Timer* changetext{};
    fw::Timer* startmove{};
    fw::Timer* welcomeboxmove{};
    fw::Timer* topbarinc{};
    fw::Timer* fixwindows{};
    fw::Timer* flashratingtext{};
    fw::Timer* Timer1{};
    // The minimise handler sets this timer's mode to 2; when it fires it minimises again and sets
    // its mode to 0.
    fw::Timer* redominimize{};
    fw::Timer* topbarstation{};
    fw::Timer* quickfixbox2{};
    fw::Timer* newstimeout{};
    // Its handler shows and hides the preferences window once, then switches the timer off with
    // mode 0.
    fw::Timer* preftheme{};
    fw::Timer* Timer2{};

    fw::ToolItem* black_menubar{};
    fw::ToolItem* Purple_menubar{};
    fw::ToolItem* blueneon_menubar{};
    fw::ToolItem* green_menubar{};
    fw::ToolItem* fiery_menubar{};
    fw::ToolItem* about_menubar{};

    // Sliding panels.
    void topbarinc_Action();
    void topbarstation_Action();
    void startmove_Action();
    void fixwindows_Action();
    void welcomeboxmove_Action();
    void quickfixbox2_Action();
    bool StaticText11_MouseDown(int x, int y);
    void StaticText11_MouseEnter();
    void StaticText11_MouseExit();
    bool StaticText9_MouseDown(int x, int y);

    // Team size, rating and points.
    void ratinginput_TextChange();
    bool ratinginput_MouseDown(int x, int y);
    bool v2click_MouseDown(int x, int y);
    bool v3click_MouseDown(int x, int y);
    bool v5click_MouseDown(int x, int y);
    void v2click_MouseEnter();
    void v3click_MouseEnter();
    void v5click_MouseEnter();
    void v2click_MouseExit();
    void v3click_MouseExit();
    void v5click_MouseExit();
    void changetext_Action();
    void flashratingtext_Action();
    void Timer2_Action();

    // Posting a result.
    bool Canvas1_MouseDown(int x, int y);

protected:
    // The handlers use the pointers this sets, so it has to finish before any control can fire.
    void bindControls() override;
};
