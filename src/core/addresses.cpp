/*
 * Returns the posting address: the process-wide override when one is set, otherwise the
 * compiled-in setting. Setting an empty string clears the override.
 */
#include "core/addresses.h"

#include "settings.h"

namespace addresses {

namespace {
QString& postingOverride()
{
    static QString address;
    return address;
}
} // namespace

QString postingService()
{
    const QString& address = postingOverride();
    return address.isEmpty() ? QString::fromUtf8(settings::postingService) : address;
}

void setPostingService(const QString& address) { postingOverride() = address; }

} // namespace addresses
