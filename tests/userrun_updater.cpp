// The updater as a user meets it, on a real X display: the program with a
// developer site on loopback that offers an update. Real pointer moves, clicks
// and keys go through the X server (xdotool), as the user's hands would make
// them; the exit status is the program's own.
//   userrun_updater <folder for screenshots>
// Exits with the program's status once the update instructions' button has
// ended it, or with 3 when a step does not come within its time.

#include "windows/maincalc.h"
#include "app/ombrelux2.h"
#include "app/startup.h"
#include "framework/application.h"
#include "framework/window.h"
#include "loopbackserver.h"
#include "versionsite.h"
#include "windows/aboutMac.h"
#include "windows/updateinstructions.h"
#include "windows/versionupdate.h"
#include "xdotool.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString details = QStringLiteral("Ombrelux 2.6.0\r\rNew: the 5v5 formula for season 9.\rFixed: the news panel.");
const QString offer = QStringLiteral("An update is available. Click for more details");

void xdotool(const QStringList& arguments)
{
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
        std::fprintf(stderr, "userrun: xdotool %s failed\n", qPrintable(arguments.join(u' ')));
}

void clickOn(const QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// On screen and drawn: the window system has mapped it.
bool onScreen(const fw::Window* window)
{
    return window && window->visible() && window->topLevel()->windowHandle()
           && window->topLevel()->windowHandle()->isExposed();
}

// One thing the user waits for, then does.
struct Step {
    const char* waitingFor;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Walks the steps from inside the event loop. A step acts once its condition
// has held at two looks in a row, so what it waited for has also been painted.
class User {
public:
    User(QString shots, std::vector<Step> steps) : shots_(std::move(shots)), steps_(std::move(steps))
    {
        QObject::connect(&look_, &QTimer::timeout, [this] { lookAgain(); });
        look_.start(50);
    }
    // Whether every step has acted; the last one waits for the program to end.
    bool done() const { return next_ + 1 == steps_.size(); }

    void screenshot(const char* name) const
    {
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     shots_ + u'/' + QString::fromLatin1(name)});
    }

private:
    void lookAgain()
    {
        const Step& step = steps_[next_];
        held_ = step.ready() ? held_ + 1 : 0;
        if (held_ >= 2) {
            held_ = 0;
            waited_ = 0;
            ++next_;
            step.act();
        } else if (++waited_ > 400) {
            std::fprintf(stderr, "userrun: waited 20 s for %s\n", step.waitingFor);
            QCoreApplication::exit(3);
        }
    }

    QString shots_;
    std::vector<Step> steps_;
    QTimer look_;
    size_t next_ = 0;
    int held_ = 0, waited_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    fw::Framework framework(argc, argv);
    int status = 3;
    {
        testing::LoopbackServer site;
        const QString download = site.url(QStringLiteral("/downloads/Ombrelux-2.6.0.zip"));
        const auto page = [](const QString& body) { return testing::Answer::page(200, body.toUtf8()); };
        site.on(testing::versionsite::statusPath, page(QStringLiteral("yesupdate")));
        site.on(testing::versionsite::textPath, page(QStringLiteral("Ombrelux 2.6.0 is out.")));
        site.on(testing::versionsite::newsPath, page(QStringLiteral("No news today.")));
        site.on(testing::versionsite::detailsPath, page(details));
        // As a text file holds it, with a line break at the end: the browser gets the address alone.
        site.on("/files/version/macurl.txt", page(download + u'\n'));
        site.on("/files/version/pcurl.txt", page(site.url(QStringLiteral("/downloads/Ombrelux-2.6.0.exe"))));

        bool started = false;
        try {
            startup::createApplication();
            changeSettings().developerSite = site.url();
            fw::ref<maincalc>();
            started = true;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "userrun: the program did not start: %s\n", error.what());
        }

        User* me = nullptr;
        std::vector<Step> steps{
            {"the calculator window to offer the update",
             [] { return onScreen(fw::existing<maincalc>()) && fw::existing<maincalc>()->width() == 575; },
             [] {
                 maincalc& calc = *fw::existing<maincalc>();
                 clickOn(calc.toolBar()->widgetForAction(calc.about_menubar->action()));
             }},
            {"the about window to show the offer",
             [] { return onScreen(fw::existing<aboutMac>()) && fw::existing<aboutMac>()->updatedisplay->text() == offer; },
             [&me] {
                 me->screenshot("about.png");
                 xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                          QString::number(fw::existing<aboutMac>()->topLevel()->winId())});
             }},
            // The window manager reports it active before the program takes the focus.
            {"the about window to take the keys",
             [] {
                 QWidget* about = fw::existing<aboutMac>()->topLevel();
                 return about->isActiveWindow() && testing::keyboardWindow() == QString::number(about->winId());
             },
             [] {
                 // Closed as users close windows: the window manager's Alt+F4.
                 xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
             }},
            {"the about window to close", [] { return !fw::existing<aboutMac>(); },
             [] { clickOn(fw::existing<maincalc>()->PushButton1->widget()); }},
            {"the updater to show the details and hold the address",
             [download] {
                 const versionupdate* w = fw::existing<versionupdate>();
                 return onScreen(w) && w->updatedetails->text() == details &&
                        w->macurl->text() == download + u'\n';
             },
             [&me] {
                 me->screenshot("updater.png");
                 clickOn(fw::existing<versionupdate>()->BevelButton2->widget());
             }},
            {"the update instructions with the address",
             [download] {
                 const updateinstructions* w = fw::existing<updateinstructions>();
                 return onScreen(w) && w->urltouse->text() == download + u'\n';
             },
             [&me] {
                 me->screenshot("instructions.png");
                 clickOn(fw::existing<updateinstructions>()->PushButton1->widget());
             }},
            {"the program to end", [] { return false; }, [] {}},
        };
        User user(shots, std::move(steps));
        me = &user;

        if (started)
            status = framework.run();
        if (!user.done())
            status = 3;
        startup::stop();
    }
    framework.shutdown();
    return status;
}
