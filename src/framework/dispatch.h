#pragma once

#include <functional>

namespace fw {

// Runs one event handler. Whatever escapes it goes to the application object's
// unhandled-error handler; nothing is allowed to cross Qt's event loop.
void dispatch(const std::function<void()>& handler);

} // namespace fw
