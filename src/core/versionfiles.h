#pragma once

#include <QString>

struct Settings;

// The update files on the developer's site: most are kept per version, a few
// (the download addresses) are shared by all versions.
QString versionFileAddress(const Settings& settings, const QString& version, const QString& file);
QString sharedVersionFileAddress(const Settings& settings, const QString& file);
