#include "app/ombrelux2.h"
#include "app/startup.h"
#include "core/settings.h"
#include "fixture.h"
#include "windows/aboutMac.h"
#include "windows/maincalc.h"
#include "windows/prefswindow.h"
#include "windows/updateinstructions.h"
#include "windows/versionupdate.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>

// Where windows open on a real desktop with a window manager (desktop.sh
// --screen WxH, under Xvfb and openbox). A window opens where the window
// manager or its layout puts it; only one whose frame would cross the edge of
// the screen's available area is moved, just inside. On 1280x1024 every
// window fits; on a 800x480 display the centred updater's title bar would
// lie above the top edge.

namespace {

// Where the window manager or the layout put the window, as it first shows:
// seen before the program has had its say.
class FirstPlace final : public QObject {
public:
    explicit FirstPlace(fw::Window& window) : window_(window)
    {
        // Installed after the framework's own, so it runs first.
        window.topLevel()->windowHandle()->installEventFilter(this);
    }
    std::optional<QRect> frame;
    QMargins margins; // the frame's, around the window's own area

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !frame && window_.topLevel()->windowHandle()->isExposed()) {
            frame = window_.frameOnScreen();
            margins = window_.topLevel()->windowHandle()->frameMargins();
        }
        return false;
    }

private:
    fw::Window& window_;
};

QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where a frame belongs: where it was put, moved the least along each axis to lie in the area.
QRect expectedPlace(QRect frame)
{
    const QRect a = area();
    if (frame.bottom() > a.bottom())
        frame.moveBottom(a.bottom());
    if (frame.right() > a.right())
        frame.moveRight(a.right());
    if (frame.top() < a.top())
        frame.moveTop(a.top());
    if (frame.left() < a.left())
        frame.moveLeft(a.left());
    return frame;
}

// Opens a window as `open` does and checks where it ends up once the window
// manager has placed it and the program has had its say.
void checkOpening(const char* name, const std::function<fw::Window&()>& open)
{
    fw::Window& window = open();
    FirstPlace first(window);
    QVERIFY2(QTest::qWaitFor([&] { return first.frame.has_value(); }, 10000), name);
    const QRect expected = expectedPlace(*first.frame);
    qInfo("%s: put at %d,%d (%dx%d), belongs at %d,%d", name, first.frame->x(), first.frame->y(),
          first.frame->width(), first.frame->height(), expected.x(), expected.y());
    // Qt learns where it is a moment later; then nothing moves it any more.
    // (Compared by the window's own area: Qt forgets the frame of a window
    // that another window's handler hides meanwhile.)
    const QRect client = expected.marginsRemoved(first.margins);
    QTRY_COMPARE_WITH_TIMEOUT(window.topLevel()->geometry(), client, 5000);
    QTest::qWait(300);
    QCOMPARE(window.topLevel()->geometry(), client);
    QVERIFY2(area().contains(expected), name);
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs X11 with a window manager: run through tests/desktop.sh");
    }

    // The windows a user opens one after another, each placed by the window
    // manager or centred by its layout among those already open.
    void windowsOpenOnTheScreen()
    {
        testing::Program program;
        changeSettings().developerSite = testing::unusedAddress;
        fw::setClock(nullptr);
        qInfo("available area: %dx%d", area().width(), area().height());
        checkOpening("calculator", [] () -> fw::Window& { return fw::ref<maincalc>(); });
        // Its opening hides the preferences window a moment later; the user's command comes after.
        QTRY_COMPARE_WITH_TIMEOUT(fw::existing<maincalc>()->preftheme->mode(), 0, 10000);
        checkOpening("preferences", [] () -> fw::Window& {
            startup::app()->chooseMenuItem(QStringLiteral("preferences"));
            return *fw::existing<prefswindow>();
        });
        checkOpening("updater", [] () -> fw::Window& { return fw::ref<versionupdate>(); });
        checkOpening("update instructions", [] () -> fw::Window& { return fw::ref<updateinstructions>(); });
        checkOpening("about", [] () -> fw::Window& { return fw::ref<aboutMac>(); });
    }
};

QTEST_MAIN(PlacementTest)
#include "tst_placement_x11.moc"
