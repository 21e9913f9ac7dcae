// The program's own start-up (framework, application object, calculator
// window with its whole opening), ended after the calculator window's first
// paint. An argument replaces the developer site's base address. After the
// first-paint line it prints the timing marks met on the way, one a line:
//   mark <CLOCK_MONOTONIC ns> <what>
//   startup_window [http://127.0.0.1:<port>]
#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "firstpaint.h"
#include "framework/application.h"
#include "framework/marks.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const qint64 entered = firstpaint::monotonicNs();
    int status = 0;
    {
        fw::Framework framework(argc, argv);
        firstpaint::watch();
        startup::createApplication();
        if (argc > 1)
            changeSettings().developerSite = QString::fromLocal8Bit(argv[1]);
        fw::ref<maincalc>();
        framework.run();
        startup::stop();
        status = framework.shutdown();
    }
    std::printf("mark %lld main\n", static_cast<long long>(entered));
#ifdef OMBRELUX_MARKS
    for (const fw::marks::Mark& m : fw::marks::all())
        std::printf("mark %lld %s\n", m.ns, qPrintable(m.what));
#endif
    std::printf("mark %lld first paint begins\n", static_cast<long long>(firstpaint::paintBeganNs()));
    return status;
}
