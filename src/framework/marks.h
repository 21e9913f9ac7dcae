#pragma once

// Timing marks on the road to the first paint. They are compiled in only where
// OMBRELUX_MARKS is defined (the bench build); elsewhere FW_MARK costs nothing.
#ifdef OMBRELUX_MARKS

#include <QString>

#include <vector>

namespace fw::marks {

struct Mark {
    QString what;
    long long ns; // CLOCK_MONOTONIC
};

void mark(QString what);
const std::vector<Mark>& all();

} // namespace fw::marks

#define FW_MARK(what) ::fw::marks::mark(what)

#else

#define FW_MARK(what) static_cast<void>(0)

#endif
