#pragma once

#include <QString>

// The web addresses the program talks to: the settings compiled in, which
// tests replace with the addresses of servers they start themselves.
namespace addresses {

// The posting service's status-update endpoint, without a trailing path.
QString postingService();
// An empty address puts the compiled-in one back.
void setPostingService(const QString& address);

} // namespace addresses
