/*
 * Both accessors return the same function-local Settings, constructed on first call.
 */
#include "core/settings.h"

namespace {
Settings& current()
{
    static Settings settings;
    return settings;
}
} // namespace

const Settings& appSettings() { return current(); }

Settings& changeSettings() { return current(); }
