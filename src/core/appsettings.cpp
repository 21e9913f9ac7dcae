/*
 * Supplies the web addresses in effect: the application object's own settings while one exists,
 * otherwise the compiled-in ones, built once on first need.
 */
#include "core/appsettings.h"

#include "core/ombrelux2.h"
#include "core/startup.h"
#include "settings.h"

Settings Settings::configured()
{
    return {QString::fromUtf8(settings::developerSite), QString::fromUtf8(settings::productSite),
            QString::fromUtf8(settings::postingService)};
}

const Settings& appSettings()
{
    if (const ombrelux2* app = startup::app())
        return app->settings;
    static const Settings built = Settings::configured();
    return built;
}
