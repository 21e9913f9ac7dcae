/*
 * Keeps timing marks in one process-wide list, each stamped with the monotonic clock in
 * nanoseconds, and gives the list back for reading.
 */
#include "framework/marks.h"

#ifdef OMBRELUX_MARKS

#include <ctime>

namespace fw::marks {

namespace {
std::vector<Mark>& marks()
{
    static std::vector<Mark> list = [] {
        std::vector<Mark> reserved;
        reserved.reserve(256);
        return reserved;
    }();
    return list;
}
} // namespace

void mark(QString what)
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns give 2000000005.
    marks().push_back({std::move(what), static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec});
}

const std::vector<Mark>& all() { return marks(); }

} // namespace fw::marks

#endif
