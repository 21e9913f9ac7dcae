#include "core/versionfiles.h"

#include "core/settings.h"

namespace {

// The address is put together as it stands: the site's base carries no
// trailing slash, and the version is used exactly as the program holds it.
QString folder(const Settings& settings) { return settings.developerSite + QStringLiteral("/files/version/"); }

} // namespace

QString versionFileAddress(const Settings& settings, const QString& version, const QString& file)
{
    return folder(settings) + version + u'/' + file;
}

QString sharedVersionFileAddress(const Settings& settings, const QString& file) { return folder(settings) + file; }
