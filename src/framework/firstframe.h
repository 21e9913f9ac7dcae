#pragma once

#include <QObject>

#include <functional>

// The road to the program's first frame: work that the first frame does not
// show (the network, say) waits until the first window has been painted, so
// that it neither holds that paint nor loads what it needs on the way there.
namespace fw::firstframe {

// Runs the work at once when the first frame is behind, or when no window is
// on its way to the screen; otherwise just after the first paint, in the order
// asked. Work whose context has gone by then never runs.
void later(QObject* context, std::function<void()> work);

// Whether the first frame has been painted.
bool passed();

} // namespace fw::firstframe
