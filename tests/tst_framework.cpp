/*
 * Each test slot builds a fresh testing::Program and gets its windows through fw::ref, which
 * creates a window on first reference and returns the same one after that. The slots then check
 * how controls behave: holders carrying what they hold, visibility and view, fonts, timers, text
 * events, errors escaping to the application, and the fw::text helpers. Timers are driven by
 * advancing the Program's clock by a number of ticks rather than by waiting. Each local window
 * class names its layout either through its generated ui:: base or through the string passed to
 * fw::Window.
 */
#include "fixture.h"
#include "framework/application.h"
#include "framework/layoutclasses.h"
#include "framework/text.h"
#include "framework/window.h"
#include "ui_everyclass.h"
#include "ui_testpanel.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Counts opens and closes, and records each timer firing in fired in the order they happen, so
// tests can check registry reuse, closing and timer order.
class testpanel final : public ui::testpanel {
public:
    int opens = 0;
    int closes = 0;
    bool sawItselfWhileOpening = false;
    QStringList fired;

protected:
    // The early and late timers each append their own name. The timer tests compare that sequence
    // after advancing the clock.
    void bindControls() override
    {
        early->onAction = [this] { fired << QStringLiteral("early"); };
        late->onAction = [this] { fired << QStringLiteral("late"); };
    }
    // The registry test expects this to be true: fw::ref must already return this window while its
    // own open handler runs.
    void Event_Open() override
    {
        ++opens;
        sawItselfWhileOpening = &fw::ref<testpanel>() == this;
    }
    void Event_Close() override { ++closes; }
};

// A window whose layout names a control it does not have.
class brokenpanel final : public fw::Window {
public:
    // Reuses the testpanel layout, which has no control called nosuchcontrol. The bind call is
    // expected to throw fw::RuntimeException, so the window never enters the registry.
    brokenpanel() : fw::Window(QStringLiteral("testpanel")) {}
    fw::StaticText* missing{};

protected:
    void bindControls() override { bind(missing, QStringLiteral("nosuchcontrol")); }
};

// Collects the message of every error that reaches the application, in arrival order.
class RecordingApp final : public fw::Application {
public:
    bool Event_UnhandledException(const fw::RuntimeException& error) override
    {
        errors << error.message();
        return false;
    }
    QStringList errors;
};

// Adds nothing; the generated base declares one member per layout class for the binding test.
class everyclass final : public ui::everyclass {};

// A window whose layout the program does not hold.
class unlaidpanel final : public fw::Window {
public:
    // Names a layout the program lacks; fw::ref is expected to throw with the message No layout
    // "nosuchlayout".
    unlaidpanel() : fw::Window(QStringLiteral("nosuchlayout")) {}
};

// An application whose own error handler fails.
class BrokenReportApp final : public fw::Application {
public:
    // Fails inside the error handler itself, so a test can check that the error still reaches a
    // message box.
    bool Event_UnhandledException(const fw::RuntimeException&) override
    {
        throw fw::RuntimeException(QStringLiteral("no alert"));
    }
};

} // namespace

class FrameworkTest : public QObject {
    Q_OBJECT

private slots:
    // Positions are window coordinates, not offsets. Moving outer to top 40 carries inner to 50
    // and label to 55, keeping their layout offsets of 10 and 5. Loose is held by neither, so it
    // stays at 10.
    void holdersMoveWhatTheyHold()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.outer->setTop(40);
        QCOMPARE(w.inner->top(), 50);
        QCOMPARE(w.label->top(), 55);
        QCOMPARE(w.label->widget()->y(), 55);
        QCOMPARE(w.loose->top(), 10);
        w.inner->setLeft(0); // a holder inside a holder moves only its own
        // Label keeps its offset of 5 inside inner, now at left 0; outer, which holds inner, does
        // not move.
        QCOMPARE(w.label->left(), 5);
        QCOMPARE(w.outer->left(), 10);
    }

    void hiddenHolderHidesWhatItHolds()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.label->setVisible(false);
        w.outer->setVisible(false);
        // shown() folds in the holders' visibility, while visible() is the control's own flag, so
        // a hidden outer leaves inner visible but not shown.
        QVERIFY(!w.inner->shown());
        QVERIFY(w.inner->visible());
        QVERIFY(!w.inner->widget()->isVisible());
        w.outer->setVisible(true);
        QVERIFY(w.inner->widget()->isVisible());
        QVERIFY(!w.label->widget()->isVisible()); // keeps its own visibility
        w.label->setVisible(true);
        QVERIFY(w.label->widget()->isVisible());
    }

    // Out of view, a control takes its font when it comes into view; what it
    // shows then is the last font set, shrunk to fit as it would have been.
    void fontsReachControlsOutOfViewWhenShown()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.outer->setVisible(false);
        w.label->setText(QStringLiteral("a text far wider than its label"));
        w.label->setShrinkToFit(true);
        w.label->setFont({QStringLiteral("Arial"), 40, true});
        w.label->setFont({QStringLiteral("Arial"), 30, true});
        // With the whole window hidden, the field and loose get their fonts while out of view as
        // well.
        w.Hide();
        w.field->setFont({QStringLiteral("Arial"), 18, false, true});
        w.loose->setFont({QStringLiteral("Arial"), 16});

        w.Show();
        QCOMPARE(w.field->widget()->font().pixelSize(), 18);
        QVERIFY(w.field->widget()->font().italic());
        QCOMPARE(w.loose->widget()->font().pixelSize(), 16);
        w.outer->setVisible(true);
        const QFont shown = w.label->widget()->font();
        QVERIFY(shown.bold());
        // The last font set, 30 pixels, is shrunk below 30 so the long text fits the label's
        // width.
        QVERIFY(shown.pixelSize() < 30);
        QVERIFY(QFontMetrics(shown).horizontalAdvance(w.label->text()) <= w.label->width());

        // In view, a new font applies at once.
        w.field->setFont({QStringLiteral("Arial"), 11});
        QCOMPARE(w.field->widget()->font().pixelSize(), 11);
    }

    // Outside its window's area a control is shown but out of view (its
    // widget hidden): a multi-line field holds its text for the program and
    // hands font and text to its widget when it is moved in or the window
    // grows to reach it.
    void controlsOutsideTheWindowTakeTheirLookWhenReached()
    {
        // Reads the Qt widget directly, as opposed to field->text(), which is the text the program
        // holds.
        const auto widgetText = [](fw::EditField* field) {
            return static_cast<QPlainTextEdit*>(field->widget())->toPlainText();
        };
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        // Below starts outside the window's 200-pixel height. It counts as shown, but its widget
        // is hidden, empty, and lacks its 13-pixel layout font.
        QVERIFY(w.below->shown());
        QVERIFY(!w.below->widget()->isVisible());
        QCOMPARE(w.below->text(), QStringLiteral("first"));
        QVERIFY(widgetText(w.below).isEmpty());
        QVERIFY(w.below->widget()->font().pixelSize() != 13);
        int changes = 0;
        w.below->onTextChange = [&] { ++changes; };
        w.below->setText(QStringLiteral("second"));
        // The change handler runs on the held text even while the widget is out of view. Coming
        // into view later does not fire it again, as the count of 1 after the move confirms.
        QCOMPARE(changes, 1);
        QCOMPARE(w.below->text(), QStringLiteral("second"));

        // Top 150 lies inside the 300 by 200 content area, so the widget appears and takes the
        // held text and font.
        w.below->setTop(150); // moved into view
        QVERIFY(w.below->widget()->isVisible());
        QCOMPARE(widgetText(w.below), QStringLiteral("second"));
        QCOMPARE(w.below->widget()->font().pixelSize(), 13);
        QCOMPARE(changes, 1);

        // 230 is past the 200-pixel height again, so the text and font set next stay with the
        // control while the widget keeps "second".
        w.below->setTop(230);
        w.below->setText(QStringLiteral("third"));
        w.below->setFont({QStringLiteral("Arial"), 15});
        QCOMPARE(widgetText(w.below), QStringLiteral("second"));
        // A height of 240 reaches top 230, so the widget takes the held "third" and the 15-pixel
        // font.
        w.setHeight(240); // the window grows to reach it
        QCOMPARE(widgetText(w.below), QStringLiteral("third"));
        QCOMPARE(w.below->widget()->font().pixelSize(), 15);
        QCOMPARE(changes, 2);
    }

    void tabPageShowsOnlyWhenSelected()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        QCOMPARE(w.tabs->value(), 0);
        QVERIFY(!w.onSecond->shown());
        // onSecond sits on page 1 of tabs; it is shown only while that page is selected and hidden
        // again when page 0 returns.
        w.tabs->setValue(1);
        QVERIFY(w.onSecond->widget()->isVisible());
        w.tabs->setValue(0);
        QVERIFY(!w.onSecond->widget()->isVisible());
    }

    void laterControlsStackOnTop()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        // (30, 30) lies inside both outer and label; label, created later, is found on top, while
        // (15, 15) is inside outer only.
        QCOMPARE(w.content()->childAt(30, 30), w.label->widget());
        QCOMPARE(w.content()->childAt(15, 15), w.outer->widget());
        w.label->setVisible(false);
        w.label->setVisible(true); // hiding and showing keeps the order
        QCOMPARE(w.content()->childAt(30, 30), w.label->widget());
    }

    void registryCreatesOnFirstReference()
    {
        testing::Program program;
        QVERIFY(!fw::existing<testpanel>());
        testpanel& w = fw::ref<testpanel>();
        QCOMPARE(&fw::ref<testpanel>(), &w);
        QCOMPARE(w.opens, 1);
        QVERIFY(w.sawItselfWhileOpening);
        QVERIFY(w.visible());
        QCOMPARE(w.title(), QStringLiteral("Test panel"));
        // The title and 300 by 200 size come from the testpanel layout.
        QCOMPARE(w.content()->size(), QSize(300, 200));
    }

    void hidingKeepsState()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.field->setText(QStringLiteral("kept"));
        w.Hide();
        QVERIFY(!w.visible());
        testpanel& again = fw::ref<testpanel>();
        QCOMPARE(&again, &w);
        QCOMPARE(again.field->text(), QStringLiteral("kept"));
        QCOMPARE(again.opens, 1);
        program.clock.advance(100); // a hidden window's timers keep running
        // Only early runs from the start; late stays silent until its mode is set.
        QCOMPARE(w.fired, QStringList{QStringLiteral("early")});
    }

    void closingFromItsOwnHandlerIsSafe()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.button->onAction = [&w] {
            w.Close();
            w.loose->setText(QStringLiteral("still here")); // the window lives until the handler is done
        };
        testing::click(*w.button);
        QCOMPARE(w.loose->text(), QStringLiteral("still here"));
        QCOMPARE(w.closes, 1);
        // The window is gone from the registry at once, although the handler kept using it after
        // Close.
        QVERIFY(!fw::existing<testpanel>());
        program.clock.advance(1000); // its timers died with it
        QVERIFY(w.fired.isEmpty());
        testing::settle();
        // After settle, a new instance is created: opens is 1 again and the field is back to its
        // layout text "one", not the old state.
        testpanel& fresh = fw::ref<testpanel>();
        QCOMPARE(fresh.opens, 1);
        QCOMPARE(fresh.field->text(), QStringLiteral("one"));
    }

    void closingAWindowThatIsNotOpenCreatesItFirst()
    {
        testing::Program program;
        // fw::ref builds and opens the window just so Close can act on it.
        fw::ref<testpanel>().Close();
        QVERIFY(!fw::existing<testpanel>());
        testing::settle();
    }

    // A layout naming a control the class lacks, or no layout at all: the
    // window fails where it is built and is left out of the registry.
    void missingControlFailsLoudly()
    {
        testing::Program program;
        // The thrown build leaves nothing behind: existing finds no brokenpanel afterwards.
        QVERIFY_THROWS_EXCEPTION(fw::RuntimeException, fw::ref<brokenpanel>());
        QVERIFY(!fw::existing<brokenpanel>());
        try {
            fw::ref<unlaidpanel>();
            QFAIL("a window without a layout was built");
        } catch (const fw::RuntimeException& error) {
            QCOMPARE(error.message(), QStringLiteral("No layout \"nosuchlayout\""));
        }
        QVERIFY(!fw::existing<unlaidpanel>());
    }

    // A layout with one control of every class a layout may name: the generated
    // member of each (a compile error if the list names a class the layout
    // lacks) binds to what the layout reader built for it.
    void generatedBindingsTypeEveryLayoutClass()
    {
        testing::Program program;
        everyclass& w = fw::ref<everyclass>();
// FW_LAYOUT_CLASSES applies the macro to each class name. The static_assert pins the generated
// member's type to fw::cls*, and QVERIFY checks that it was bound to something.
#define CHECK_BOUND(cls)                                                                                               \
    static_assert(std::is_same_v<decltype(w.a##cls), fw::cls*>);                                                       \
    QVERIFY(w.a##cls);
        FW_LAYOUT_CLASSES(CHECK_BOUND)
#undef CHECK_BOUND
        QCOMPARE(w.aToolItem, w.toolItem(QStringLiteral("aToolItem")));
        QCOMPARE(w.aStaticText, w.control(QStringLiteral("aStaticText")));
    }

    void timersFireInTimeThenCreationOrder()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        w.late->setMode(2); // due with early at 100: creation order decides
        program.clock.advance(100);
        QCOMPARE(w.fired, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
        w.fired.clear();
        w.late->setMode(0);
        program.clock.advance(50);
        w.late->setMode(2); // due at 250
        program.clock.advance(50);
        w.late->setMode(2); // already on: not restarted
        program.clock.advance(50);
        QCOMPARE(w.fired, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
        // By now early has fired at 100 and 200, and late at 250, which was 100 after it started
        // at 150. Over the next 1000 ticks late fires at 350 through 1250, giving 11 in all
        // counting the one at 250. Early, now stopped, keeps the single 200 firing recorded after
        // the clear.
        w.early->setMode(0);
        program.clock.advance(1000);
        QCOMPARE(w.fired.count(QStringLiteral("early")), 1);
        QCOMPARE(w.fired.count(QStringLiteral("late")), 11);
    }

    void textChangeOnEveryAssignment()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        QStringList seen;
        w.field->onTextChange = [&] { seen << w.field->text(); };
        w.field->setText(QStringLiteral("one"));
        // Assigning the same text again still raises the event. Typed keys then append to "one",
        // one event per key.
        w.field->setText(QStringLiteral("one"));
        QTest::keyClicks(w.field->widget(), QStringLiteral("ab"));
        QCOMPARE(seen, (QStringList{QStringLiteral("one"), QStringLiteral("one"), QStringLiteral("onea"),
                                    QStringLiteral("oneab")}));
    }

    void pushRunsTheActionAtOnce()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        int runs = 0;
        w.button->onAction = [&] { ++runs; };
        w.button->Push();
        QCOMPARE(runs, 1);
    }

    void escapingErrorsReachTheApplication()
    {
        testing::Program program(false);
        RecordingApp app;
        app.Register();
        testpanel& w = fw::ref<testpanel>();
        w.button->onAction = [] { throw fw::NilObjectException(QStringLiteral("button broke")); };
        // A standard exception reaches the application as well, with its what() text as the
        // message.
        w.early->onAction = [] { throw std::runtime_error("timer broke"); };
        testing::click(*w.button);
        program.clock.advance(100);
        QCOMPARE(app.errors, (QStringList{QStringLiteral("button broke"), QStringLiteral("timer broke")}));
        w.Close();
    }

    void errorAsText()
    {
        // The text is the class name, followed by ": message" only when the message is not empty.
        // NilObjectException's default message is "Nil object".
        QCOMPARE(fw::RuntimeException(QStringLiteral("broken")).text(), QStringLiteral("RuntimeException: broken"));
        QCOMPARE(fw::RuntimeException(QString()).text(), QStringLiteral("RuntimeException"));
        QCOMPARE(fw::NilObjectException().text(), QStringLiteral("NilObjectException: Nil object"));
    }

    // When the application cannot report an error, a message box still does.
    void errorTheApplicationCannotReportGoesToMessageBox()
    {
        testing::Program program(false);
        BrokenReportApp app;
        app.Register();
        testpanel& w = fw::ref<testpanel>();
        w.button->onAction = [] { throw fw::NilObjectException(QStringLiteral("button broke")); };
        testing::click(*w.button);
        // The box shows the text of the original error, not the handler's own "no alert".
        QCOMPARE(program.messageBox.texts, QStringList{QStringLiteral("NilObjectException: button broke")});
        w.Close();
    }

    // val reads the leading number. Blanks before it are skipped, a sign and decimal point are
    // accepted, and reading stops at the first other character. Text that starts with a letter
    // gives 0.
    void textConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading zeros") << "0850" << 850.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("placeholder") << "Enter" << 0.0;
        QTest::newRow("digits then letters") << "12ab" << 12.0;
        QTest::newRow("letters then digits") << "ab12" << 0.0;
        QTest::newRow("blanks first") << "  42" << 42.0;
        QTest::newRow("sign") << "-5" << -5.0;
        QTest::newRow("decimal") << "1.5" << 1.5;
        QTest::newRow("six digits") << "999999" << 999999.0;
    }
    void textConversion()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(fw::text::val(text), value);
    }

    // The "000" mask pads to at least three digits and rounds half away from zero. Wider values
    // keep all their digits, and a minus sign goes before the padded digits.
    void digitMask_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 11.0 << "011";
        QTest::newRow("rounded down") << 343.49 << "343";
        QTest::newRow("rounded up") << 343.94 << "344";
        QTest::newRow("half away from zero") << 0.5 << "001";
        QTest::newRow("more digits") << 1149.4 << "1149";
        QTest::newRow("zero") << 0.0 << "000";
        QTest::newRow("negative") << -11.2 << "-011";
    }
    void digitMask()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(fw::text::format(value, QStringLiteral("000")), text);
    }

    // Unreserved characters pass through unchanged. Every other character is written as its UTF-8
    // bytes in upper-case hex, so é becomes two escapes and the emoji four.
    void percentEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("unreserved") << "AZaz09-._~" << QByteArray("AZaz09-._~");
        QTest::newRow("blank") << "a b" << QByteArray("a%20b");
        QTest::newRow("line break") << "a\nb" << QByteArray("a%0Ab");
        QTest::newRow("carriage return") << "a\rb" << QByteArray("a%0Db");
        QTest::newRow("query delimiters") << "&=+" << QByteArray("%26%3D%2B");
        QTest::newRow("per cent") << "100%" << QByteArray("100%25");
        QTest::newRow("address delimiters") << "/?#:" << QByteArray("%2F%3F%23%3A");
        QTest::newRow("e acute") << QStringLiteral("\u00e9") << QByteArray("%C3%A9");
        QTest::newRow("four-byte emoji") << QStringLiteral("\U0001F600") << QByteArray("%F0%9F%98%80");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void percentEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        // The encoded result holds only ASCII, so toLatin1 loses nothing.
        QCOMPARE(fw::text::percentEncode(text).toLatin1(), encoded);
    }

    // The checked names and values come from the layout: the label reads "free", the button "Go",
    // and the field's value is its text "one".
    void controlsSpeakToAssistiveTechnology()
    {
        testing::Program program;
        testpanel& w = fw::ref<testpanel>();
        const auto name = [](fw::Control* c) {
            return QAccessible::queryAccessibleInterface(c->widget())->text(QAccessible::Name);
        };
        const auto role = [](fw::Control* c) { return QAccessible::queryAccessibleInterface(c->widget())->role(); };
        QCOMPARE(role(w.loose), QAccessible::StaticText);
        QCOMPARE(name(w.loose), QStringLiteral("free"));
        QCOMPARE(role(w.field), QAccessible::EditableText);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.field->widget())->text(QAccessible::Value),
                 QStringLiteral("one"));
        QCOMPARE(role(w.button), QAccessible::Button);
        QCOMPARE(name(w.button), QStringLiteral("Go"));
    }

    void browserOpensOnlyWebAddresses()
    {
        testing::Program program;
        // A web address is handed to the fixture's browser and returns true. The file and
        // javascript schemes return false and never reach it, as the recorded address list shows.
        QVERIFY(fw::ShowURL(QStringLiteral("https://example.org/desktop/")));
        QVERIFY(!fw::ShowURL(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!fw::ShowURL(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(program.browser.addresses, QStringList{QStringLiteral("https://example.org/desktop/")});
    }

};

// QTEST_MAIN sets up the application object the widget tests need before running every slot.
QTEST_MAIN(FrameworkTest)
#include "tst_framework.moc"
