#pragma once

#include <mutex>

namespace fw {

// The libraries loaded after start-up (the network module, libsecret) load one
// at a time, and each only if no quit came first. ld.so runs loads one after
// another anyway, so a load asked for before a quit but held behind another
// would begin after it. Hold this while looking for the quit and loading.
std::unique_lock<std::mutex> holdLoads();

} // namespace fw
