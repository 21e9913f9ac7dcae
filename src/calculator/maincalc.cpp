/*
 * Connects the calculator window's controls, timers, toolbar items and HTTP sockets to its handler
 * methods. The member pointers start null, so every FW_BIND for a control comes before any
 * callback is attached to it. Each callback captures this and forwards its arguments unchanged to
 * the handler of the matching name. The mouse-down lambdas pass the handler's bool back to the
 * control. The theme toolbar items are reached through the themes table rather than through
 * members: there is one lookup and one closure for each row that names a toolbar item.
 */
#include "calculator/maincalc.h"

#include "core/themes.h"

void maincalc::bindControls()
{
    // The panels, labels and fields are bound first; the timers and toolbar items follow. All of
    // them precede the callback assignments below that dereference them.
    FW_BIND(ratingcalculate);
    FW_BIND(RoundRectangle7);
    FW_BIND(Canvas1);
    FW_BIND(StaticText7);
    FW_BIND(StaticText6);
    FW_BIND(RoundRectangle3);
    FW_BIND(StaticText1);
    FW_BIND(pointsreturn);
    FW_BIND(RoundRectangle4);
    FW_BIND(ratinginput);
    FW_BIND(ratingtopointsbar);
    FW_BIND(topbar);
    FW_BIND(RoundRectangle1);
    FW_BIND(titlemain);
    FW_BIND(RoundRectangle5);
    FW_BIND(StaticText2);
    FW_BIND(v2click);
    FW_BIND(v3click);
    FW_BIND(v5click);
    FW_BIND(importantupdatedis);
    FW_BIND(updateavailbletext);
    FW_BIND(updatestatus);
    FW_BIND(PushButton1);
    FW_BIND(PushButton2);
    FW_BIND(welcomebox);
    FW_BIND(StaticText8);
    FW_BIND(StaticText9);
    FW_BIND(StaticText10);
    FW_BIND(newsdisplay);
    FW_BIND(RoundRectangle2);
    FW_BIND(OSVersion);
    FW_BIND(showmenubutton);
    FW_BIND(StaticText11);
    FW_BIND(updatetext);
    FW_BIND(RoundRectangle6);
    FW_BIND(bigrating);
    FW_BIND(PushButton3);
    FW_BIND(errorblocked);
    FW_BIND(bigTeamSize);
    FW_BIND(unabletocheck);

    // These are the timers; their onAction handlers are attached further down, once every bind has
    // run.
    FW_BIND(namechange);
    FW_BIND(updatetextflash);
    FW_BIND(changetext);
    FW_BIND(startmove);
    FW_BIND(welcomeboxmove);
    FW_BIND(topbarinc);
    FW_BIND(fixwindows);
    FW_BIND(flashratingtext);
    FW_BIND(Timer1);
    FW_BIND(redominimize);
    FW_BIND(topbarstation);
    FW_BIND(quickfixbox2);
    FW_BIND(newstimeout);
    FW_BIND(preftheme);
    FW_BIND(Timer2);

    // Of these toolbar members, only about_menubar gets a handler directly; the theme buttons are
    // looked up again by name in the loop below.
    FW_BIND(black_menubar);
    FW_BIND(blueneon_menubar);
    FW_BIND(green_menubar);
    FW_BIND(fiery_menubar);
    FW_BIND(about_menubar);

    // The lambdas hold this, so they must not outlive the window they belong to.
    topbarinc->onAction = [this] { topbarinc_Action(); };
    topbarstation->onAction = [this] { topbarstation_Action(); };
    startmove->onAction = [this] { startmove_Action(); };
    fixwindows->onAction = [this] { fixwindows_Action(); };
    welcomeboxmove->onAction = [this] { welcomeboxmove_Action(); };
    quickfixbox2->onAction = [this] { quickfixbox2_Action(); };
    // The x and y passed in are forwarded untouched, and the handler's result is returned to the
    // control.
    StaticText11->onMouseDown = [this](int x, int y) { return StaticText11_MouseDown(x, y); };
    StaticText11->onMouseEnter = [this] { StaticText11_MouseEnter(); };
    StaticText11->onMouseExit = [this] { StaticText11_MouseExit(); };
    StaticText9->onMouseDown = [this](int x, int y) { return StaticText9_MouseDown(x, y); };
    ratinginput->onTextChange = [this] { ratinginput_TextChange(); };
    ratinginput->onMouseDown = [this](int x, int y) { return ratinginput_MouseDown(x, y); };
    v2click->onMouseDown = [this](int x, int y) { return v2click_MouseDown(x, y); };
    v3click->onMouseDown = [this](int x, int y) { return v3click_MouseDown(x, y); };
    v5click->onMouseDown = [this](int x, int y) { return v5click_MouseDown(x, y); };
    v2click->onMouseEnter = [this] { v2click_MouseEnter(); };
    v3click->onMouseEnter = [this] { v3click_MouseEnter(); };
    v5click->onMouseEnter = [this] { v5click_MouseEnter(); };
    v2click->onMouseExit = [this] { v2click_MouseExit(); };
    v3click->onMouseExit = [this] { v3click_MouseExit(); };
    v5click->onMouseExit = [this] { v5click_MouseExit(); };
    changetext->onAction = [this] { changetext_Action(); };
    flashratingtext->onAction = [this] { flashratingtext_Action(); };
    Timer2->onAction = [this] { Timer2_Action(); };

    // Opening, title cycle, status line, toolbar and the minimised result.
    namechange->onAction = [this] { namechange_Action(); };
    Timer1->onAction = [this] { Timer1_Action(); };
    OSVersion->onMouseDown = [this](int x, int y) { return OSVersion_MouseDown(x, y); };
    PushButton3->onAction = [this] { PushButton3_Action(); };
    // Rows whose toolbar.item is null have no toolbar button and are skipped, so the bind below
    // never gets a null name.
    for (const themes::Theme& theme : themes::all) {
        if (!theme.toolbar.item)
            continue;
        // This local starts null and is set by bind from the row's item name before onAction is
        // assigned.
        fw::ToolItem* item{};
        bind(item, QString::fromLatin1(theme.toolbar.item));
        // The row is captured by reference into themes::all, so that table must outlive the
        // window's callbacks.
        item->onAction = [this, &theme] { themeItem_Action(theme); };
    }
    preftheme->onAction = [this] { preftheme_Action(); };
    redominimize->onAction = [this] { redominimize_Action(); };

    // Update check and news.
    FW_BIND(versioncheck);
    FW_BIND(getupdatetext);
    FW_BIND(getnews);
    // url, status, headers and body reach the handler in the order the socket reports them.
    versioncheck->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                          const QString& body) {
        versioncheck_PageReceived(url, status, headers, body);
    };
    // The socket's error code is passed through as is.
    versioncheck->onError = [this](int code) { versioncheck_Error(code); };
    getupdatetext->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                           const QString& body) {
        getupdatetext_PageReceived(url, status, headers, body);
    };
    getnews->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                     const QString& body) { getnews_PageReceived(url, status, headers, body); };
    getnews->onError = [this](int code) { getnews_Error(code); };
    updatetextflash->onAction = [this] { updatetextflash_Action(); };
    newstimeout->onAction = [this] { newstimeout_Action(); };
    PushButton2->onAction = [this] { PushButton2_Action(); };

    // Posting a result.
    Canvas1->onMouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };

    // The updater and the about window.
    PushButton1->onAction = [this] { PushButton1_Action(); };
    // This is the one toolbar item bound by member; it opens the about window.
    about_menubar->onAction = [this] { about_menubar_Action(); };
}
