#pragma once

#include <array>

namespace fw {
class Picture;
class PushButton;
}
class prefswindow;

// What a theme button shows while the pointer is over it.
struct ThemePreview {
    fw::PushButton* prefswindow::*button;
    fw::Picture* (*picture)();
    const char* description; // nullptr: the description box is left alone
    const char* version;
};

extern const std::array<ThemePreview, 6> themePreviews;
