#include "core/ombrelux2.h"

// The menu commands; each returns false, like every menu handler.

bool ombrelux2::_Checkupdates_Action() { return false; }
bool ombrelux2::_aboutus_Action() { return false; }
bool ombrelux2::_preferences_Action() { return false; }
bool ombrelux2::_visitsite_Action() { return false; }
bool ombrelux2::_defaulttheme_Action() { return false; }
bool ombrelux2::_whitetheme_Action() { return false; }
bool ombrelux2::_loadcalculation_Action() { return false; }
bool ombrelux2::_devblog_Action() { return false; }
bool ombrelux2::_bluetheme_Action() { return false; }
bool ombrelux2::_redtheme_Action() { return false; }
bool ombrelux2::_greentheme_Action() { return false; }
bool ombrelux2::_purpletheme_Action() { return false; }
