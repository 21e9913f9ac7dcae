#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "ui_maincalc.h"

#include <optional>

enum class TeamSize;
namespace themes {
struct Theme;
}

// The calculator window: team size, rating and points, with its sliding panels.
class maincalc final : public ui::maincalc {
public:
    // Sliding panels, and the tops at which they stand once the calculation panel is in view.
    static constexpr int calculationInPlace = 71; // ratingcalculate
    static constexpr int welcomeAway = 366;       // welcomebox, below the visible area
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
    // The chosen team size: the first bold label of v2click, v3click, v5click.
    std::optional<TeamSize> chosenTeamSize() const;
    // The chosen team size as the minimised result has always read it: by the
    // chosen label's colour. The two agree, as only the chosen label is bold and
    // drawn in that colour; a label in the hover colour never counts.
    std::optional<TeamSize> teamSizeByColour() const;

    // Opening, title cycle, status line, toolbar and the minimised result.
    void namechange_Action();
    void Timer1_Action();
    bool OSVersion_MouseDown(int x, int y);
    void PushButton3_Action();
    void themeItem_Action(const themes::Theme& theme); // a toolbar item of the theme table
    void preftheme_Action();
    void redominimize_Action();

    // Update check and news. Whether an update is offered is the update panel's
    // visibility, also while the narrow window keeps the panel out of view.
    bool updateOffered() const { return importantupdatedis->visible(); }
    void requestUpdateStatus();
    void requestNews();
    void versioncheck_PageReceived(const QString& url, int status, const fw::HttpHeaders& headers,
                                   const QString& body);
    void versioncheck_Error(int code);
    void getupdatetext_PageReceived(const QString& url, int status, const fw::HttpHeaders& headers,
                                    const QString& body);
    void getnews_PageReceived(const QString& url, int status, const fw::HttpHeaders& headers,
                              const QString& body);
    void getnews_Error(int code);
    void updatetextflash_Action();
    void newstimeout_Action();
    void PushButton2_Action();

    // Posting a result.
    bool Canvas1_MouseDown(int x, int y);

    // The updater and the about window.
    void PushButton1_Action();
    void about_menubar_Action();

protected:
    void bindControls() override;

    // Opening and the minimised result.
    void Event_Open() override;
    void Event_Minimize() override;
    void Event_Restore() override;
};
