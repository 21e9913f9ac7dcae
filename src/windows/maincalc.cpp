/*
 * Connects the calculator window's controls, timers, toolbar items and HTTP sockets to the
 * maincalc members that handle them. Each connection is a lambda that captures this and forwards
 * the event's arguments unchanged. Mouse-down handlers hand their bool back to the control, and
 * HTTP handlers get each answer's address, status, headers and body. The theme toolbar items are
 * not named here but come from the theme table, so a theme gets a toolbar command by having a
 * toolbar item there.
 */
#include "windows/maincalc.h"

#include "core/themes.h"

void maincalc::bindControls()
{
    topbarinc->onAction = [this] { topbarinc_Action(); };
    topbarstation->onAction = [this] { topbarstation_Action(); };
    startmove->onAction = [this] { startmove_Action(); };
    fixwindows->onAction = [this] { fixwindows_Action(); };
    welcomeboxmove->onAction = [this] { welcomeboxmove_Action(); };
    quickfixbox2->onAction = [this] { quickfixbox2_Action(); };
    // Each mouse-down lambda returns the handler's result to the control rather than dropping it.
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
    // Every entry of the theme table is visited, in table order.
    for (const themes::Theme& theme : themes::all) {
        // A theme with no toolbar item gets no binding here.
        if (!theme.toolbar.item)
            continue;
        fw::ToolItem* item{};
        // bind is given the table's item name and must fill item before its callback is set on the
        // next line.
        bind(item, QString::fromLatin1(theme.toolbar.item));
        // theme is captured by reference to the table entry, not copied, so the table must live as
        // long as the window does.
        item->onAction = [this, &theme] { themeItem_Action(theme); };
    }
    preftheme->onAction = [this] { preftheme_Action(); };
    redominimize->onAction = [this] { redominimize_Action(); };

    // Update check and news.
    versioncheck->onPageReceived = [this](const QString& url, int status, const fw::HttpHeaders& headers,
                                          const QString& body) {
        versioncheck_PageReceived(url, status, headers, body);
    };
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
    // The about command is bound like any other control, after the updater button.
    about_menubar->onAction = [this] { about_menubar_Action(); };
}
