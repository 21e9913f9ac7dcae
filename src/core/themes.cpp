/*
 * Defines the six calculator themes, one designated-initializer row each, in the Theme submenu's
 * order. A row ties the stored key to the preferences button that applies it, to the menu command
 * and toolbar item that push that button, and to the colours, backdrop, closing steps, hover
 * preview and texts. Pictures are named by their accessor functions, so none is loaded until a
 * caller invokes a row's function.
 */
#include "core/themes.h"

#include "core/pictures.h"

namespace themes {

using enum Step;

// Each closing list has five slots, and the slots a shorter list leaves out are value-initialized
// to Done, the first enumerator. So {Store, Backdrop, ShowCalculator} stops after three steps, and
// the default row's {} does nothing. An empty Push {} leaves both flags false. The menu pushes
// here match the ThemeCommand constants that the menu commands use: default shows and hides, white
// does neither, and the rest only hide.
const std::array<Theme, 6> all{{
    {.key = "default",
     .button = "PushButton1",
     .menu = {"defaulttheme", "Default ( Black )", "Cmd+D", {.showFirst = true, .hideAfter = true}},
     .toolbar = {"black_menubar", {.hideAfter = true}},
     .colours = std::nullopt,
     .backdrop = nullptr,
     .closing = {},
     .preview = &blackpreview,
     .description = nullptr,
     .version = nullptr},
    {.key = "classwhite",
     .button = "PushButton2",
     .menu = {"whitetheme", "White Theme - Gundry", "Cmd+T", {}},
     .toolbar = {nullptr, {}},
     .colours = Colours{fw::Color(0xFFFFFF), fw::Color(0x000000), fw::Color(0x000000)},
     .backdrop = nullptr,
     .closing = {Store, Backdrop, WhiteBackground, ShowCalculator, ClosePreferences},
     .preview = &whitepreview,
     .description = nullptr,
     .version = nullptr},
    {.key = "blueneon",
     .button = "PushButton4",
     .menu = {"bluetheme", "Blue / Neon Theme", "Cmd+B", {.hideAfter = true}},
     .toolbar = {"blueneon_menubar", {.hideAfter = true}},
     .colours = Colours{fw::Color(0x08009C), fw::Color(0xFFFFFF), fw::Color(0xFFFFFF)},
     .backdrop = &neon_back,
     .closing = {Store, Backdrop, ShowCalculator},
     .preview = &bluepreview,
     .description = "Description: All new blue theme. Offers a fantastic design and a great viewing experience. "
                    "Just hold Command and B to switch.",
     .version = "Required Ombrelux Version: 2.2"},
    {.key = "greenglow",
     .button = "PushButton5",
     .menu = {"greentheme", "Green Theme", "Cmd+G", {.hideAfter = true}},
     .toolbar = {"green_menubar", {.hideAfter = true}},
     .colours = Colours{fw::Color(0x0CAF00), fw::Color(0x30FF00), fw::Color(0xFFFFFF)},
     .backdrop = &greenneon_back,
     .closing = {Backdrop, Store, ClosePreferences, ShowCalculator},
     .preview = &greenpreview,
     .description = "Description: A fantastic, soothing green background. Offers a fantastic relaxing theme for "
                    "you to look at. Low estimated points got you down? Heres the one to switch to.",
     .version = "Required Ombrelux Version: 2.2"},
    {.key = "fieryred",
     .button = "PushButton6",
     .menu = {"redtheme", "Red Theme", "Cmd+K", {.hideAfter = true}},
     .toolbar = {"fiery_menubar", {.hideAfter = true}},
     .colours = Colours{fw::Color(0xAA0014), fw::Color(0xFF0006), fw::Color(0xFFFFFF)},
     .backdrop = &fieryred_back,
     .closing = {Store, Backdrop, ClosePreferences, ShowCalculator},
     .preview = &redpreview,
     .description = "Description: MAD about low rating? MAD about low points? MAD about... everything? This FIERY "
                    "background offers the best you can get in design.",
     .version = "Required Ombrelux Version: 2.2build2"},
    {.key = "purpleparadise",
     .button = "purpleparadise",
     .menu = {"purpletheme", "Pink Paradise", "", {.hideAfter = true}},
     .toolbar = {"Purple_menubar", {}}, // the button's handler closes the preferences window itself
     .colours = Colours{fw::Color(0xAA0094), fw::Color(0xFF0CC0), fw::Color(0xFFFFFF)},
     .backdrop = &purplebackground,
     .closing = {Store, Backdrop, ClosePreferences, ShowCalculator},
     .preview = &purplepreview,
     .description = "Description: Pink and Purple, what a great combination. This theme proves that. Try it today!",
     .version = "Required Ombrelux Version: 2.3"},
}};

} // namespace themes
