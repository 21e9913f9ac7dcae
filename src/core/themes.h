#pragma once

#include "framework/color.h"

#include <array>
#include <optional>

namespace fw {
class Picture;
}

// The looks of the calculator window, one row each. A row names the controls
// that choose its theme as the layouts and the menu bar name them, so that
// adding a theme takes one row here (and its pictures).
namespace themes {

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

struct Colours {
    fw::Color fill, border, text;
};

// How a menu command or toolbar item pushes the theme's button in the preferences window.
struct Push {
    bool showFirst = false; // make the window visible before the push
    bool hideAfter = false; // hide it after the push: a fresh one when the push closed it
};

struct MenuCommand {
    const char* item; // in the Theme submenu, bound to the application's theme command
    const char* text;
    const char* shortcut;
    Push push;
};

struct ToolbarItem {
    const char* item; // the calculator window's; nullptr: the theme has none
    Push push;
};

struct Theme {
    const char* key;    // stored under "savedtheme"
    const char* button; // the preferences window's push button that applies it
    MenuCommand menu;
    ToolbarItem toolbar;
    // None: the calculator window's own design, which comes with a fresh
    // window rather than being painted over the current one.
    std::optional<Colours> colours;
    fw::Picture* (*backdrop)(); // nullptr: no picture
    std::array<Step, 5> closing;
    // Shown while the pointer is over the button.
    fw::Picture* (*preview)();
    const char* description; // nullptr: the description box is left alone
    const char* version;
};

// In the Theme submenu's order, which is also the order a saved key is compared in.
extern const std::array<Theme, 6> all;

} // namespace themes
