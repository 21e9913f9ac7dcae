// The program's own start-up (framework, application object, calculator
// window), ended after the calculator window's first paint.
#include "core/startup.h"
#include "firstpaint.h"
#include "framework/application.h"

int main(int argc, char** argv)
{
    fw::Framework framework(argc, argv);
    firstpaint::watch();
    startup::start();
    framework.run();
    startup::stop();
    return framework.shutdown();
}
