/*
 * Hands each caller a held lock on one process-wide mutex.
 */
#include "framework/loads.h"

namespace fw {

std::unique_lock<std::mutex> holdLoads()
{
    static std::mutex loading;
    return std::unique_lock(loading);
}

} // namespace fw
