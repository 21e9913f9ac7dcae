#pragma once

#include "core/settings.h"
#include "framework/application.h"

namespace themes {
struct Theme;
}

// The application object: the menu commands and the last word on errors.
class ombrelux2 final : public fw::Application {
public:
    bool Event_UnhandledException(const fw::RuntimeException& error) override;

    bool _Checkupdates_Action();
    bool _aboutus_Action();
    bool _preferences_Action();
    bool _visitsite_Action();
    bool _loadcalculation_Action();
    bool _devblog_Action();
    bool theme_Action(const themes::Theme& theme); // the Theme submenu's items
};
