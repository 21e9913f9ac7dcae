#include "framework/dispatch.h"

#include "framework/errors.h"

#include <exception>
#include <utility>

namespace fw {

namespace {
int handlerDepth = 0;
int screenBase = 0; // the depth at which the screen catches up: 0, or that of a modal loop's caller
int modalDepth = 0;
ScreenHooks screen;
ApplicationHooks application;

void catchUp()
{
    if (screen.catchUp)
        screen.catchUp();
}

// The program ends when a handler leaves no window the user can see (shown or
// minimised); hidden windows do not keep it running.
void endWithoutVisibleWindow()
{
    if (!application.quit)
        return;
    if (!(screen.anyVisible && screen.anyVisible()))
        application.quit();
}
} // namespace

void setScreenHooks(const ScreenHooks& hooks) { screen = hooks; }
void setApplicationHooks(ApplicationHooks hooks) { application = std::move(hooks); }

HandlerScope::HandlerScope() { ++handlerDepth; }

HandlerScope::~HandlerScope()
{
    if (--handlerDepth > screenBase)
        return;
    catchUp();
    if (handlerDepth == 0)
        endWithoutVisibleWindow();
}

bool inHandler() { return handlerDepth > screenBase; }

ModalScope::ModalScope() : savedBase_(screenBase)
{
    catchUp();
    screenBase = handlerDepth;
    ++modalDepth;
}

ModalScope::~ModalScope()
{
    screenBase = savedBase_;
    if (--modalDepth == 0 && screen.purgeLater)
        screen.purgeLater(); // the windows closed while the loop ran
}

bool inModalLoop() { return modalDepth > 0; }

void dispatch(const std::function<void()>& handler)
{
    auto report = [](const RuntimeException& error) {
        // A copy: the report may end the application object that set it.
        if (const auto reportUnhandled = application.reportUnhandled)
            reportUnhandled(error);
    };
    HandlerScope scope;
    try {
        handler();
    } catch (const RuntimeException& error) {
        report(error);
    } catch (const std::exception& error) {
        report(RuntimeException(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        report(RuntimeException(QStringLiteral("Unknown error")));
    }
}

} // namespace fw
