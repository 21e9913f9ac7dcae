#pragma once

#include <functional>

namespace fw {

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

} // namespace fw
