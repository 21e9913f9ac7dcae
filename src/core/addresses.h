#pragma once

#include <QString>

// The web addresses the program talks to. They come from the build settings;
// tests point them at servers of their own.
namespace addresses {

// Base address of the developer's web site: scheme and host, paths are appended.
QString developerSite();
// Address of the product's web site, as the update texts name it.
QString productSite();

void setDeveloperSite(const QString& address);
void setProductSite(const QString& address);
// Back to the build settings.
void reset();

} // namespace addresses
