#pragma once

#include <functional>

namespace fw {

class RuntimeException;

// Runs one event handler. Whatever escapes it goes to the application object's
// unhandled-error handler; nothing is allowed to cross Qt's event loop.
void dispatch(const std::function<void()>& handler);

// Marks program code running as a handler: dispatch() and a window's opening
// open one. While one runs, windows shown or hidden only change their
// visible(); the screen follows when the outermost one returns, so a window
// shown and hidden again within one handler never flickers. Then, if no
// window is visible, the program ends as Quit ends it.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// Whether program code is running as a handler, so screen changes wait.
bool inHandler();

// A modal loop (a message box) about to run inside a handler: the screen
// catches up first, and the handlers that run inside the loop show their
// changes when they return, as if nothing were running below them. Windows
// closed meanwhile are deleted only once the outermost loop is over, as the
// code below it may still use them.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    int savedBase_;
};

// Whether a modal loop runs (a ModalScope is open).
bool inModalLoop();

// What the dispatcher asks of the code above it, which hands it in, so the
// dispatcher knows neither windows nor the application object. Parts left
// unset do nothing, as if no window were open or no application registered.
struct ScreenHooks { // set by the window registry as a window is made
    void (*catchUp)() = nullptr;    // the windows changed by handlers show their state
    void (*purgeLater)() = nullptr; // the windows closed while a modal loop ran go
    bool (*anyVisible)() = nullptr; // whether the user can see a window (shown or minimised)
};
void setScreenHooks(const ScreenHooks& hooks);

struct ApplicationHooks { // set by the application object as it registers
    std::function<void(const RuntimeException&)> reportUnhandled;
    std::function<void()> quit; // ends the program as Quit(0) does
};
void setApplicationHooks(ApplicationHooks hooks);

} // namespace fw
