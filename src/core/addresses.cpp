#include "core/addresses.h"

#include "settings.h"

namespace addresses {

namespace {
QString& developer()
{
    static QString address = QString::fromUtf8(settings::developerSite);
    return address;
}
QString& product()
{
    static QString address = QString::fromUtf8(settings::productSite);
    return address;
}
} // namespace

QString developerSite() { return developer(); }
QString productSite() { return product(); }
void setDeveloperSite(const QString& address) { developer() = address; }
void setProductSite(const QString& address) { product() = address; }

void reset()
{
    developer() = QString::fromUtf8(settings::developerSite);
    product() = QString::fromUtf8(settings::productSite);
}

} // namespace addresses
