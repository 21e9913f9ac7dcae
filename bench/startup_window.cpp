// The program's own start-up (framework, application object, calculator
// window with its whole opening), ended after the calculator window's first
// paint. An argument replaces the developer site's base address.
//   startup_window [http://127.0.0.1:<port>]
#include "calculator/maincalc.h"
#include "core/ombrelux2.h"
#include "core/startup.h"
#include "firstpaint.h"
#include "framework/application.h"

int main(int argc, char** argv)
{
    fw::Framework framework(argc, argv);
    firstpaint::watch();
    startup::createApplication();
    if (argc > 1)
        startup::app()->settings.developerSite = QString::fromLocal8Bit(argv[1]);
    fw::ref<maincalc>();
    framework.run();
    startup::stop();
    return framework.shutdown();
}
