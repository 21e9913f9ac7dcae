/*
 * Owns the application object and the menu bar for the life of the process, and drives start and
 * stop around the framework's event loop. createApplication links the resource libraries, installs
 * the picture lookup and the configured settings, then creates the application and its menu bar
 * and registers the application. It then binds menu item names to handlers: the fixed table for
 * the plain commands and one closure per theme row. run calls start inside a try, enters the loop
 * only if start succeeded, and always calls stop and shutdown afterwards.
 */
#include "app/startup.h"

#include "app/menubar1.h"
#include "app/ombrelux2.h"
#include "configured.h"
#include "core/pictures.h"
#include "core/preferencesfile.h"
#include "core/themes.h"
#include "framework/application.h"
#include "framework/firstframe.h"
#include "framework/marks.h"
#include "framework/services.h"
#include "framework/text.h"
#include "framework/window.h"
#include "windows/maincalc.h"

#include <QCoreApplication>

#include <memory>

// The layouts and pictures live in a static library: make sure they are linked in.
static void loadResources()
{
    Q_INIT_RESOURCE(layouts);
    Q_INIT_RESOURCE(pictures);
}

namespace startup {

namespace {
// Owned here; app() and menuBar() hand out raw pointers that go stale once stop resets these.
std::unique_ptr<ombrelux2> theApp;
std::unique_ptr<MenuBar1> theMenuBar;

struct Binding {
    const char* item;
    bool (ombrelux2::*handler)();
};

// Each item name must match, letter for letter, the name MenuBar1 gives that item.
constexpr Binding menuHandlers[] = {
    {"Checkupdates", &ombrelux2::_Checkupdates_Action},
    {"aboutus", &ombrelux2::_aboutus_Action},
    {"preferences", &ombrelux2::_preferences_Action},
    {"visitsite", &ombrelux2::_visitsite_Action},
    {"loadcalculation", &ombrelux2::_loadcalculation_Action},
    {"devblog", &ombrelux2::_devblog_Action},
};
} // namespace

ombrelux2* app() { return theApp.get(); }

Settings configuredSettings()
{
    return {QString::fromUtf8(configured::developerSite), QString::fromUtf8(configured::productSite),
            QString::fromUtf8(configured::postingService)};
}
MenuBar1* menuBar() { return theMenuBar.get(); }

void createApplication()
{
    loadResources();
    fw::setPictureLookup(&pictures::byName);
    changeSettings() = configuredSettings();
    theApp = std::make_unique<ombrelux2>();
    FW_MARK(QStringLiteral("application object"));
    theMenuBar = std::make_unique<MenuBar1>();
    theApp->setMenuBar(theMenuBar.get());
    FW_MARK(QStringLiteral("menu bar"));
    theApp->Register();
    ombrelux2* a = theApp.get();
    for (const Binding& b : menuHandlers)
        theApp->bindMenuHandler(QString::fromLatin1(b.item), [a, h = b.handler] { return (a->*h)(); });
    for (const themes::Theme& theme : themes::all)
        theApp->bindMenuHandler(QString::fromLatin1(theme.menu.item), [a, &theme] { return a->theme_Action(theme); });
}

void start()
{
    createApplication();
    // Fetching the calculator window through the registry creates it, so it exists before the
    // event loop starts.
    fw::ref<maincalc>();
    // What a save killed halfway left behind; nothing on screen waits for it.
    fw::firstframe::later(QCoreApplication::instance(), &PreferencesFile::removeLeftovers);
}

void stop()
{
    pictures::release();
    // The windows go before the menu bar, and the menu bar goes before the application object it
    // was handed to.
    fw::registry::clear();
    theMenuBar.reset();
    theApp.reset();
}

int run(int argc, char** argv)
{
    fw::Framework framework(argc, argv);
    const auto failed = [](const fw::RuntimeException& error) {
        if (theApp)
            theApp->reportUnhandled(error);
        // The error goes to the application object only if one was created; the message box is
        // shown either way.
        fw::MsgBox(QStringLiteral("Ombrelux could not start:") + fw::text::EndOfLine + error.message());
    };
    bool started = false;
    try {
        start();
        started = true;
    } catch (const fw::RuntimeException& error) {
        failed(error);
    } catch (const std::exception& error) {
        // Standard exceptions are wrapped so that failed handles a single type.
        failed(fw::RuntimeException(QString::fromLocal8Bit(error.what())));
    }
    if (started)
        framework.run();
    stop();
    const int status = framework.shutdown();
    // A failed start returns 1 whatever shutdown reports, but shutdown still runs so the framework
    // is torn down.
    return started ? status : 1;
}

} // namespace startup
