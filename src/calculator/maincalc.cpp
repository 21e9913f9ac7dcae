#include "calculator/maincalc.h"

void maincalc::bindControls()
{
    bind(ratingcalculate, QStringLiteral("ratingcalculate"));
    bind(RoundRectangle7, QStringLiteral("RoundRectangle7"));
    bind(Canvas1, QStringLiteral("Canvas1"));
    bind(StaticText7, QStringLiteral("StaticText7"));
    bind(StaticText6, QStringLiteral("StaticText6"));
    bind(RoundRectangle3, QStringLiteral("RoundRectangle3"));
    bind(StaticText1, QStringLiteral("StaticText1"));
    bind(pointsreturn, QStringLiteral("pointsreturn"));
    bind(RoundRectangle4, QStringLiteral("RoundRectangle4"));
    bind(ratinginput, QStringLiteral("ratinginput"));
    bind(ratingtopointsbar, QStringLiteral("ratingtopointsbar"));
    bind(topbar, QStringLiteral("topbar"));
    bind(RoundRectangle1, QStringLiteral("RoundRectangle1"));
    bind(titlemain, QStringLiteral("titlemain"));
    bind(RoundRectangle5, QStringLiteral("RoundRectangle5"));
    bind(StaticText2, QStringLiteral("StaticText2"));
    bind(v2click, QStringLiteral("v2click"));
    bind(v3click, QStringLiteral("v3click"));
    bind(v5click, QStringLiteral("v5click"));
    bind(importantupdatedis, QStringLiteral("importantupdatedis"));
    bind(updateavailbletext, QStringLiteral("updateavailbletext"));
    bind(updatestatus, QStringLiteral("updatestatus"));
    bind(PushButton1, QStringLiteral("PushButton1"));
    bind(PushButton2, QStringLiteral("PushButton2"));
    bind(welcomebox, QStringLiteral("welcomebox"));
    bind(StaticText8, QStringLiteral("StaticText8"));
    bind(StaticText9, QStringLiteral("StaticText9"));
    bind(StaticText10, QStringLiteral("StaticText10"));
    bind(newsdisplay, QStringLiteral("newsdisplay"));
    bind(RoundRectangle2, QStringLiteral("RoundRectangle2"));
    bind(OSVersion, QStringLiteral("OSVersion"));
    bind(showmenubutton, QStringLiteral("showmenubutton"));
    bind(StaticText11, QStringLiteral("StaticText11"));
    bind(updatetext, QStringLiteral("updatetext"));
    bind(RoundRectangle6, QStringLiteral("RoundRectangle6"));
    bind(bigrating, QStringLiteral("bigrating"));
    bind(PushButton3, QStringLiteral("PushButton3"));
    bind(errorblocked, QStringLiteral("errorblocked"));
    bind(bigTeamSize, QStringLiteral("bigTeamSize"));
    bind(unabletocheck, QStringLiteral("unabletocheck"));

    bind(namechange, QStringLiteral("namechange"));
    bind(updatetextflash, QStringLiteral("updatetextflash"));
    bind(changetext, QStringLiteral("changetext"));
    bind(startmove, QStringLiteral("startmove"));
    bind(welcomeboxmove, QStringLiteral("welcomeboxmove"));
    bind(topbarinc, QStringLiteral("topbarinc"));
    bind(fixwindows, QStringLiteral("fixwindows"));
    bind(flashratingtext, QStringLiteral("flashratingtext"));
    bind(Timer1, QStringLiteral("Timer1"));
    bind(redominimize, QStringLiteral("redominimize"));
    bind(topbarstation, QStringLiteral("topbarstation"));
    bind(quickfixbox2, QStringLiteral("quickfixbox2"));
    bind(newstimeout, QStringLiteral("newstimeout"));
    bind(preftheme, QStringLiteral("preftheme"));
    bind(Timer2, QStringLiteral("Timer2"));

    bind(black_menubar, QStringLiteral("black_menubar"));
    bind(Purple_menubar, QStringLiteral("Purple_menubar"));
    bind(blueneon_menubar, QStringLiteral("blueneon_menubar"));
    bind(green_menubar, QStringLiteral("green_menubar"));
    bind(fiery_menubar, QStringLiteral("fiery_menubar"));
    bind(about_menubar, QStringLiteral("about_menubar"));

    topbarinc->onAction = [this] { topbarinc_Action(); };
    topbarstation->onAction = [this] { topbarstation_Action(); };
    startmove->onAction = [this] { startmove_Action(); };
    fixwindows->onAction = [this] { fixwindows_Action(); };
    welcomeboxmove->onAction = [this] { welcomeboxmove_Action(); };
    quickfixbox2->onAction = [this] { quickfixbox2_Action(); };
    StaticText11->onMouseDown = [this](int x, int y) { return StaticText11_MouseDown(x, y); };
    StaticText11->onMouseEnter = [this] { StaticText11_MouseEnter(); };
    StaticText11->onMouseExit = [this] { StaticText11_MouseExit(); };
    StaticText9->onMouseDown = [this](int x, int y) { return StaticText9_MouseDown(x, y); };
}
