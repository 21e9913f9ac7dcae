#include "calculator/maincalc.h"
#include "core/noticealert.h"
#include "core/pictures.h"
#include "core/preferencesfile.h"
#include "preferences/prefswindow.h"
#include "preferences/resetprogramcheck.h"

#include <array>

// The theme buttons, pushed by the user or from code, and the timer that
// rebuilds the calculator window in its default look.

namespace {

const QString savedTheme = QStringLiteral("savedtheme");
const QString themeNotSaved = QStringLiteral("Your theme was not saved; it stays until Ombrelux ends");

// What a colour theme does once the calculator window has its colours. The
// themes grew one by one, so each does these in an order of its own.
enum class Step {
    Done,             // the end of a shorter list
    Store,            // remember the theme for the next calculator window
    Backdrop,         // the theme's picture, or none
    WhiteBackground,  // a plain white background under it
    ShowCalculator,
    ClosePreferences, // gone for good: the next reference opens a fresh one
};

struct ColourTheme {
    const char* key;
    fw::PushButton* prefswindow::*button;
    fw::Color fill, border, text;
    fw::Picture* (*backdrop)(); // nullptr: no picture
    std::array<Step, 5> closing;
};

using enum Step;
const std::array<ColourTheme, 5> colourThemes{{
    {"classwhite", &prefswindow::PushButton2, fw::Color(0xFFFFFF), fw::Color(0x000000), fw::Color(0x000000),
     nullptr, {Store, Backdrop, WhiteBackground, ShowCalculator, ClosePreferences}},
    {"blueneon", &prefswindow::PushButton4, fw::Color(0x08009C), fw::Color(0xFFFFFF), fw::Color(0xFFFFFF),
     &neon_back, {Store, Backdrop, ShowCalculator}},
    {"greenglow", &prefswindow::PushButton5, fw::Color(0x0CAF00), fw::Color(0x30FF00), fw::Color(0xFFFFFF),
     &greenneon_back, {Backdrop, Store, ClosePreferences, ShowCalculator}},
    {"fieryred", &prefswindow::PushButton6, fw::Color(0xAA0014), fw::Color(0xFF0006), fw::Color(0xFFFFFF),
     &fieryred_back, {Store, Backdrop, ClosePreferences, ShowCalculator}},
    {"purpleparadise", &prefswindow::purpleparadise, fw::Color(0xAA0094), fw::Color(0xFF0CC0),
     fw::Color(0xFFFFFF), &purplebackground, {Store, Backdrop, ClosePreferences, ShowCalculator}},
}};

const ColourTheme& themeOf(fw::PushButton* prefswindow::*button)
{
    for (const ColourTheme& theme : colourThemes)
        if (theme.button == button)
            return theme;
    throw fw::RuntimeException(QStringLiteral("No colour theme for this button"));
}

// Every reference goes through the registry: making the calculator window
// visible may create one whose opening applies the saved theme first and
// closes the preferences window on the way.
void apply(const ColourTheme& theme)
{
    fw::ref<prefswindow>().Hide();
    fw::ref<maincalc>().Hide();

    maincalc& w = fw::ref<maincalc>();
    const auto fill = [&](auto*... controls) { (controls->setFillColor(theme.fill), ...); };
    const auto border = [&](auto*... controls) { (controls->setBorderColor(theme.border), ...); };
    const auto text = [&](auto*... controls) { (controls->setTextColor(theme.text), ...); };
    fill(w.ratingcalculate, w.RoundRectangle4, w.RoundRectangle1, w.topbar, w.RoundRectangle3, w.RoundRectangle2,
         w.welcomebox);
    w.ratinginput->setBackColor(theme.fill);
    w.newsdisplay->setBackColor(theme.fill);
    border(w.ratingcalculate, w.RoundRectangle4, w.RoundRectangle1, w.topbar, w.RoundRectangle3, w.RoundRectangle2,
           w.welcomebox);
    text(w.ratingtopointsbar, w.StaticText6, w.ratinginput, w.StaticText7, w.titlemain, w.StaticText11,
         w.StaticText9, w.newsdisplay, w.StaticText2, w.StaticText1, w.pointsreturn);

    for (Step step : theme.closing) {
        switch (step) {
        case Done:
            return;
        case Store:
            storeSetting(savedTheme, QString::fromLatin1(theme.key), themeNotSaved);
            break;
        case Backdrop:
            fw::ref<maincalc>().setBackdrop(theme.backdrop ? theme.backdrop() : nullptr);
            break;
        case WhiteBackground:
            fw::ref<maincalc>().setBackColor(fw::Color(0xFFFFFF));
            fw::ref<maincalc>().setHasBackColor(true);
            break;
        case ShowCalculator:
            fw::ref<maincalc>().setVisible(true);
            break;
        case ClosePreferences:
            fw::ref<prefswindow>().Close();
            break;
        }
    }
}

} // namespace

void prefswindow::PushButton2_Action() { apply(themeOf(&prefswindow::PushButton2)); }
void prefswindow::PushButton4_Action() { apply(themeOf(&prefswindow::PushButton4)); }
void prefswindow::PushButton5_Action() { apply(themeOf(&prefswindow::PushButton5)); }
void prefswindow::PushButton6_Action() { apply(themeOf(&prefswindow::PushButton6)); }
void prefswindow::purpleparadise_Action() { apply(themeOf(&prefswindow::purpleparadise)); }

// --- the default look --------------------------------------------------------------

// The default look is the calculator window's own design: it is not painted
// over the current one but comes with a fresh window, once the user agrees.
void prefswindow::PushButton1_Action()
{
    fw::ref<resetprogramcheck>().setVisible(true);
    storeSetting(savedTheme, QStringLiteral("default"), themeNotSaved);
}

void prefswindow::resettheme_Action()
{
    fw::ref<maincalc>().Hide();
    fw::ref<noticealert>().Close();
    fw::ref<maincalc>().Close();
    fw::ref<maincalc>().setVisible(true);
    fw::ref<prefswindow>().Hide();
    resettheme->setMode(0); // once per "YES"
}
