/*
 * Declares the application type, which keeps its own Settings value for the site addresses,
 * overrides the framework's unhandled-error hook, and has one action method per menu item.
 */
#pragma once

#include "core/appsettings.h"
#include "framework/application.h"

// The application object: the menu commands and the last word on errors.
class ombrelux2 final : public fw::Application {
public:
    // A value member filled when the object is built; the update messages and site commands read
    // their addresses here.
    Settings settings = Settings::configured();

    bool Event_UnhandledException(const fw::RuntimeException& error) override;

    bool _Checkupdates_Action();
    bool _aboutus_Action();
    bool _preferences_Action();
    bool _visitsite_Action();
    bool _defaulttheme_Action();
    bool _whitetheme_Action();
    bool _loadcalculation_Action();
    bool _devblog_Action();
    bool _bluetheme_Action();
    bool _redtheme_Action();
    bool _greentheme_Action();
    bool _purpletheme_Action();
};
