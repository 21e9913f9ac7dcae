/*
 * Tests the posting window: how it expands placeholders in its message against the calculator's
 * values, previews and counts the message against a 140-character limit, opens from and returns to
 * the calculator window, and sends the post with its login. openPosting() is the user's path in,
 * through a click on the calculator's picture, and postAndWait() clicks the post button and waits
 * until the socket is idle. The wire tests run a PostingService loopback server and compare its
 * recorded requests byte for byte, and the message box texts the Program collects show what the
 * user was told.
 */
#include "windows/maincalc.h"
#include "core/settings.h"
#include "app/ombrelux2.h"
#include "core/preferencesfile.h"
#include "app/startup.h"
#include "fixture.h"
#include "framework/text.h"
#include "postingservice.h"
#include "windows/prefswindow.h"
#include "windows/twittermain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <functional>

using testing::Answer;
using testing::PostingService;
using testing::splitLogin;
using testing::updatePath;
// Lets Answer values sit in QTest data columns.
Q_DECLARE_METATYPE(testing::Answer)

namespace {

// The exact texts the windows show in message boxes; tests compare whole lists of them.
const QString warning = QStringLiteral(
    "Warning, you must enter your twitter information in the preferences before continuing. Do this in preferences");
const QString postingText = QStringLiteral("Your tweet is being posted. It will continue while you use Ombrelux");
const QString failure =
    QStringLiteral("Failed to send tweet. Perhaps you have the wrong login information. Or no internet connection?");
// The window's starting message: 89 characters, leaving 51 of 140.
const QString messageTemplate =
    QStringLiteral("Ombrelux: Just earned %point points from my %teamsize arena team with a rating of %rating");

// A message box that lets a test look at the windows while it shows.
class WatchingMessageBox final : public fw::MessageBoxService {
public:
    void show(const QString& text) override
    {
        // Records the text first and then runs the hook while the show is in progress, so the hook
        // sees the windows as they are while the box is up.
        texts.append(text);
        if (whileShown)
            whileShown(text);
    }
    QStringList texts;
    // Empty unless a test sets it; show() calls it only when set.
    std::function<void(const QString&)> whileShown;
};

// A saved login, as the preferences window reads it when it opens.
void saveLogin(testing::Program& program, const QString& user, const QString& password)
{
    // The user name goes into the preferences file and the password into the Program's credential
    // store.
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), user);
    program.credentials.items.insert(QStringLiteral("twitterAccountPassword"), password);
}

fw::StaticText* sizeLabel(maincalc& w, const QString& size)
{
    // Any other text, the empty string included, gives null, so calculate() chooses no team size.
    return size == u"2v2" ? w.v2click : size == u"3v3" ? w.v3click : size == u"5v5" ? w.v5click : nullptr;
}

// Chooses a team size (none for "") and types a rating (none for "") in the calculator window.
void calculate(maincalc& w, const QString& size, const QString& rating)
{
    if (fw::StaticText* label = sizeLabel(w, size))
        testing::click(*label);
    if (!rating.isEmpty())
        w.ratinginput->setText(rating);
}

TwitterMain& openPosting(maincalc& w)
{
    // Canvas1 is the calculator's picture; if no posting window opens, qFatal ends the whole run,
    // since the caller needs a reference.
    testing::click(*w.Canvas1);
    TwitterMain* posting = fw::existing<TwitterMain>();
    if (!posting)
        qFatal("the picture did not open the posting window");
    return *posting;
}

QString preview(const QString& expanded)
{
    // Header, dashes and the expanded message, joined by the framework's line ending as
    // previewMessage shows them.
    return QStringLiteral("THIS IS ONLY A PREVIEW:") + fw::text::EndOfLine + QStringLiteral("----------") +
           fw::text::EndOfLine + expanded;
}

void closeByUser(fw::Window& w)
{
    // Closes through the Qt widget, as the close box does; settle runs the close's queued work
    // before the test checks windows.
    w.topLevel()->close();
    testing::settle();
}

// The expanded template for 3v3 and 1900 (804 points), percent-encoded as it appears in the
// request.
const QByteArray templateStatus = "Ombrelux%3A%20Just%20earned%20804%20points%20from%20my%203v3%20arena%20team%20with"
                                  "%20a%20rating%20of%201900";

// A saved login, 3v3 and 1900 in the calculator, and the posting window open.
TwitterMain& openReady(testing::Program& program)
{
    // The password holds a non-ASCII letter, so the wire tests see how the login is encoded.
    saveLogin(program, QStringLiteral("ombre"), QStringLiteral("s3cr\u00e9t"));
    maincalc& calculator = fw::ref<maincalc>();
    calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
    return openPosting(calculator);
}

// Posts and waits until the post is over, its second try included.
void postAndWait(TwitterMain& w)
{
    testing::click(*w.Canvas2);
    // QTRY polls while the event loop runs, so the request, any 401 and its retry are done before
    // it returns.
    QTRY_VERIFY(!w.PostSocket->busy());
}

} // namespace

// The posting window: its message, preview and count, its opening from the
// calculator window, the post and the login it sends when asked.
class TwitterMainTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsDesigned()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        TwitterMain& w = fw::ref<TwitterMain>();
        QCOMPARE(w.title(), QStringLiteral("Tweet This!"));
        QCOMPARE(w.width(), 406);
        QCOMPARE(w.height(), 215);
        // A fixed back colour and a 140-character limit on the message field.
        QVERIFY(w.hasBackColor());
        QCOMPARE(w.backColor(), fw::Color(0x88B3CF));
        QCOMPARE(w.twitterMessage->limitText(), 140);
        QCOMPARE(w.twitterMessage->text(), messageTemplate);
        // 89 characters, which gives the opening count of 51 left.
        QCOMPARE(w.twitterMessage->text().size(), 89);
        QCOMPARE(w.EditField1->text(), QStringLiteral("USAGES:\r%point = Calculated Points; \r%teamsize = Team Size "
                                                      "selected; \r%rating = Rating entered; \r%name = name"));
        QVERIFY(w.EditField1->readOnly());
        QCOMPARE(w.Canvas2->helpTag(), QStringLiteral("Post to Twitter"));
        QVERIFY(w.Canvas2->visible());
        // The value holders lie outside the window.
        for (const fw::Control* holder : {static_cast<fw::Control*>(w.TEAMSIZE), static_cast<fw::Control*>(w.EditField1),
                                          static_cast<fw::Control*>(w.previewMessage)})
            QVERIFY2(holder->left() >= w.width() || holder->top() >= w.height() || holder->top() + holder->height() <= 0,
                     qPrintable(holder->name()));
        // Building the window with a saved login shows no message box.
        QVERIFY(program.messageBox.texts.isEmpty());
    }

    void expansionPreviewAndCount_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("count");
        QTest::newRow("template") << "3v3" << "1900" << messageTemplate
                                  << "Ombrelux: Just earned 804 points from my 3v3 arena team with a rating of 1900"
                                  << "51 chars left";
        // The count is of the unexpanded message: 6+1+6+1+7+1+7+1+9+9 = 48 characters, hence 92
        // left.
        QTest::newRow("several occurrences") << "2v2" << "2200" << "%point/%point %rating %rating %teamsize%teamsize"
                                             << "965/965 2200 2200 2v22v2" << "92 chars left";
        QTest::newRow("no placeholders") << "5v5" << "2200" << "Hello & good night" << "Hello & good night"
                                         << "122 chars left";
        QTest::newRow("empty") << "5v5" << "2200" << "" << "" << "140 chars left";
        // With no team size and no rating, %teamsize gives Untitled, %point the calculator's
        // result text and %rating its input text.
        QTest::newRow("no team size") << "" << "" << "%teamsize %point %rating" << "Untitled Enter Your Rating Enter"
                                      << "116 chars left";
        // A two-digit rating gives the calculator's waiting text in place of points.
        QTest::newRow("estimate pending") << "3v3" << "19" << "%point at %rating" << "Please Wait... at 19"
                                          << "123 chars left";
        QTest::newRow("name left as it is") << "3v3" << "1900" << "%name: %point" << "%name: 804" << "127 chars left";
        QTest::newRow("letter case matters") << "3v3" << "1900" << "%POINT %Rating" << "%POINT %Rating"
                                             << "126 chars left";
        QTest::newRow("line break") << "3v3" << "1900" << "%point\n%rating" << "804\n1900" << "126 chars left";
        // The emoji is a surrogate pair of two UTF-16 units but counts as one: 1 + 1 + 6 = 8
        // characters, 132 left.
        QTest::newRow("emoji is one character") << "3v3" << "1900" << QStringLiteral("\U0001F600 %point")
                                                << QStringLiteral("\U0001F600 804") << "132 chars left";
    }
    void expansionPreviewAndCount()
    {
        QFETCH(QString, size);
        QFETCH(QString, rating);
        QFETCH(QString, message);
        QFETCH(QString, expanded);
        QFETCH(QString, count);
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, size, rating);
        TwitterMain& w = openPosting(calculator);
        w.twitterMessage->setText(message);
        QCOMPARE(w.previewMessage->text(), preview(expanded));
        QCOMPARE(w.StaticText2->text(), count);
        // expand() on the current message must give the same text the preview shows.
        QCOMPARE(w.expand(w.twitterMessage->text()), expanded);
    }

    void openingShowsTheTemplate()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
        TwitterMain& w = openPosting(calculator);
        QVERIFY(w.visible());
        // Opening the posting window hides the calculator window and leaves preferences hidden.
        QVERIFY(!calculator.visible());
        QCOMPARE(w.TEAMSIZE->text(), QStringLiteral("3v3"));
        QCOMPARE(w.twitterMessage->text(), messageTemplate);
        QCOMPARE(w.StaticText2->text(), QStringLiteral("51 chars left"));
        QCOMPARE(w.previewMessage->text(),
                 preview(QStringLiteral("Ombrelux: Just earned 804 points from my 3v3 arena team with a rating of 1900")));
        QVERIFY(w.Canvas2->visible());
        QVERIFY(!fw::ref<prefswindow>().visible());
        QVERIFY(program.messageBox.texts.isEmpty());
    }

    void typingCountsDownToTheLimit()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        TwitterMain& w = fw::ref<TwitterMain>();
        QWidget* field = w.twitterMessage->widget();
        field->setFocus();
        // Ctrl+End puts the cursor after the template.
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        // 89 + 2 = 91 characters, so 49 left.
        QTest::keyClicks(field, QStringLiteral(" #"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("49 chars left"));
        QTest::keyClick(field, Qt::Key_Return); // a line break is one character
        QCOMPARE(w.StaticText2->text(), QStringLiteral("48 chars left"));
        QCOMPARE(w.twitterMessage->text(), messageTemplate + QStringLiteral(" #\n"));

        // 60 more would make 152; the field stops at 140.
        QTest::keyClicks(field, QString(60, u'x'));
        QCOMPARE(w.twitterMessage->text().size(), 140);
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));

        // A paste stops at the limit too, cut from the end of what was pasted.
        w.twitterMessage->setText(QStringLiteral("ab"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
        // The slot inserts as a paste would: 141 characters into a field holding 2, where only 138
        // fit, so the last three pasted characters are dropped.
        QMetaObject::invokeMethod(field, "insertPlainText", Q_ARG(QString, QString(139, u'p') + QStringLiteral("qq")));
        QCOMPARE(w.twitterMessage->text(), QString(138, u'p') + QStringLiteral("ab"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));
        // An emoji that does not fit goes whole, never half.
        w.twitterMessage->setText(QString(139, u'p'));
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        // 139 characters leave room for one: the first emoji goes in whole as one counted
        // character, and the second is dropped.
        QMetaObject::invokeMethod(field, "insertPlainText", Q_ARG(QString, QStringLiteral("\U0001F600\U0001F600")));
        QCOMPARE(w.twitterMessage->text(), QString(139, u'p') + QStringLiteral("\U0001F600"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));
    }

    // A paste takes only what fits: laid out whole before being cut back, a
    // paste far over the limit held the window for a minute.
    void pasteTakesOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        // 2^18 characters, far over what fits.
        const QString huge(1 << 18, u'h');
        QTest::newRow("far over the limit") << "ab" << 0 << 0 << huge << QString(138, u'h') + QStringLiteral("ab");
        // The selected "ab" is replaced, so the room is 140 - 100 = 40.
        QTest::newRow("over a selection") << QString(100, u'x') + QStringLiteral("ab") << 100 << 102 << huge
                                          << QString(100, u'x') + QString(40, u'h');
        QTest::newRow("no room") << QString(140, u'x') << 140 << 140 << huge << QString(140, u'x');
        // 136 characters leave 4: "a", the CR LF as one line break, the emoji and "b"; "c" is
        // dropped.
        QTest::newRow("CR LF and an emoji count one each")
            << QString(136, u'p') << 136 << 136 << QStringLiteral("a\r\n\U0001F600bc")
            << QString(136, u'p') + QStringLiteral("a\n\U0001F600b");
    }
    void pasteTakesOnlyWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        TwitterMain& w = fw::ref<TwitterMain>();
        w.twitterMessage->setText(before);
        auto* field = static_cast<QPlainTextEdit*>(w.twitterMessage->widget());
        QTextCursor cursor(field->document());
        // Selects from selectFrom to selectTo before the paste, so the paste replaces that range.
        cursor.setPosition(selectFrom);
        cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
        int mostAdded = 0;
        // Keeps the largest insertion the document reports, to show the whole paste never went in
        // before being cut.
        connect(field->document(), &QTextDocument::contentsChange, this,
                [&](int, int, int added) { mostAdded = std::max(mostAdded, added); });
        QGuiApplication::clipboard()->setText(pasted);
        field->paste(); // as the Edit menu and Ctrl+V paste
        QCOMPARE(w.twitterMessage->text(), after);
        // fw::text::len counts the emoji once, as the window's count does.
        QCOMPARE(w.StaticText2->text(), QStringLiteral("%1 chars left").arg(140 - fw::text::len(after)));
        // Qt reports a change over the paragraph it touched: at most what the field holds and its end.
        QVERIFY2(mostAdded <= 141, qPrintable(QStringLiteral("%1 characters went in").arg(mostAdded)));
    }

    void previewAndUsageLinks()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("5v5"), QStringLiteral("2200"));
        TwitterMain& w = openPosting(calculator);
        w.twitterMessage->setText(QStringLiteral("%point for %teamsize"));
        // StaticText3 shows the preview and StaticText4 the usage text, both through the Program's
        // message box; 5v5 and 2200 give 1270 points.
        testing::click(*w.StaticText3);
        testing::click(*w.StaticText4);
        QCOMPARE(program.messageBox.texts,
                 (QStringList{preview(QStringLiteral("1270 for 5v5")), w.EditField1->text()}));
    }

    void openingWithoutUserName()
    {
        testing::Program program;
        WatchingMessageBox box;
        // The watching box stands in for the platform's box, so the hook can look at preferences
        // while the warning shows.
        fw::platform().messageBox = &box;
        bool prefsShownWithWarning = false;
        box.whileShown = [&](const QString&) {
            prefswindow* prefs = fw::existing<prefswindow>();
            prefsShownWithWarning = prefs && prefs->visible();
        };
        maincalc& calculator = fw::ref<maincalc>();
        fw::ref<prefswindow>().Show(); // the user left it open
        TwitterMain& w = openPosting(calculator);
        QCOMPARE(box.texts, QStringList{warning});
        QVERIFY(prefsShownWithWarning); // hidden only after the warning
        QVERIFY(!fw::ref<prefswindow>().visible());
        // Without a user name the post button stays hidden; the count still follows the template.
        QVERIFY(!w.Canvas2->visible());
        QCOMPARE(w.StaticText2->text(), QStringLiteral("51 chars left"));

        // A user name entered now does not bring the post button back to this window...
        fw::ref<prefswindow>().twitterUsername->setText(QStringLiteral("ombre"));
        fw::ref<prefswindow>().PushButton8->Push();
        // Hiding the window and clicking the picture again reuses the same window, with no second
        // warning.
        w.Hide();
        testing::click(*calculator.Canvas1);
        QCOMPARE(fw::existing<TwitterMain>(), &w);
        QVERIFY(!w.Canvas2->visible());
        QCOMPARE(box.texts.size(), 1);

        // ...but a fresh window has it, without the warning.
        closeByUser(w);
        // After a real close a new window is built, and it finds the name.
        TwitterMain& fresh = openPosting(calculator);
        QVERIFY(fresh.Canvas2->visible());
        QCOMPARE(box.texts.size(), 1);
    }

    void hiddenWindowKeepsTeamSizeAndMessage()
    {
        testing::Program program;
        PostingService service;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
        TwitterMain& w = openPosting(calculator);
        w.twitterMessage->setText(QStringLiteral("%teamsize: %point"));
        // Posting hides the posting window and shows the calculator window.
        testing::click(*w.Canvas2);
        QVERIFY(!w.visible());
        QVERIFY(calculator.visible());

        // New values in the calculator: the hidden window keeps its team size holder at 3v3 and
        // its message, while expand() takes the calculator's new 1270 points.
        calculate(calculator, QStringLiteral("5v5"), QStringLiteral("2200"));
        QCOMPARE(&openPosting(calculator), &w);
        QVERIFY(w.visible());
        QCOMPARE(w.TEAMSIZE->text(), QStringLiteral("3v3"));
        QCOMPARE(w.twitterMessage->text(), QStringLiteral("%teamsize: %point"));
        QCOMPARE(w.previewMessage->text(), preview(QStringLiteral("3v3: 804"))); // until the message changes
        QCOMPARE(w.expand(w.twitterMessage->text()), QStringLiteral("3v3: 1270"));
    }

    void closeBoxShowsTheCalculator()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        TwitterMain& w = openPosting(calculator);
        QVERIFY(!calculator.visible());
        // Closing the posting window destroys it and shows the calculator window that its opening
        // hid.
        closeByUser(w);
        QCOMPARE(fw::existing<TwitterMain>(), nullptr);
        QCOMPARE(fw::existing<maincalc>(), &calculator);
        QVERIFY(calculator.visible());
    }

    void postHidesThenShowsTheCalculator()
    {
        testing::Program program;
        PostingService service;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        WatchingMessageBox box;
        fw::platform().messageBox = &box;
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
        TwitterMain& w = openPosting(calculator);
        testing::click(*fw::ref<prefswindow>().BevelButton1); // "Close" there brings the calculator back
        QVERIFY(calculator.topLevel()->isVisible());
        // On screen too: what the handler changed before the box shows is applied before it opens.
        bool calculatorShown = true, calculatorOnScreen = true, postingShown = false, postingOnScreen = false;
        box.whileShown = [&](const QString&) {
            calculatorShown = calculator.visible();
            calculatorOnScreen = calculator.topLevel()->isVisible();
            postingShown = w.visible();
            postingOnScreen = w.topLevel()->isVisible();
        };
        // While the posting box is up, the calculator is already hidden and the posting window
        // still shown, both as flags and as Qt widgets; afterwards the two swap.
        testing::click(*w.Canvas2);
        QCOMPARE(box.texts, QStringList{postingText});
        QVERIFY(!calculatorShown);
        QVERIFY(!calculatorOnScreen);
        QVERIFY(postingShown);
        QVERIFY(postingOnScreen);
        QVERIFY(!w.visible());
        QVERIFY(!w.topLevel()->isVisible());
        QCOMPARE(fw::existing<TwitterMain>(), &w);
        QVERIFY(calculator.visible());
        QVERIFY(calculator.topLevel()->isVisible());
    }

    void loginGoesOutOncePerPost()
    {
        testing::Program program;
        PostingService service;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("s3cr\u00e9t"));
        maincalc& calculator = fw::ref<maincalc>();
        TwitterMain& w = openPosting(calculator);
        // Starts a post, then calls the 401 handler directly with a Basic challenge.
        testing::click(*w.Canvas2);

        const auto asked = [&w](QString& user, QString& password) {
            return w.PostSocket->onAuthenticationRequired({{QStringLiteral("WWW-Authenticate"),
                                                            QStringLiteral("Basic realm=\"x\"")}},
                                                          user, password);
        };
        // Preferences is shown so the check below proves the handler hides it when it hands out
        // the login.
        fw::ref<prefswindow>().Show();
        QString user, password;
        QVERIFY(asked(user, password));
        QCOMPARE(user, QStringLiteral("ombre"));
        QCOMPARE(password, QStringLiteral("s3cr\u00e9t"));
        QVERIFY(!fw::ref<prefswindow>().visible());
        user.clear();
        password.clear();
        QVERIFY(!asked(user, password)); // a second 401 ends the post
        QVERIFY(user.isEmpty() && password.isEmpty());

        // The next post may send the login once more.
        testing::click(*calculator.Canvas1);
        testing::click(*w.Canvas2);
        QVERIFY(asked(user, password));
        QCOMPARE(user, QStringLiteral("ombre"));
        // No message box text and no preview contains any part of the password.
        for (const QString& text : program.messageBox.texts)
            QVERIFY(!text.contains(QStringLiteral("s3cr")));
        QVERIFY(!w.previewMessage->text().contains(QStringLiteral("s3cr")));
    }

    void failureIsReportedForEveryCode()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        TwitterMain& w = fw::ref<TwitterMain>();
        // Five different error codes, each reported once with the same failure text.
        for (int code : {100, 101, 103, 105, 108})
            w.PostSocket->onError(code);
        QCOMPARE(program.messageBox.texts, QStringList(5, failure));
    }

    // --- the post on the wire, against a loopback server ---

    void requestOnTheWire_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("template") << messageTemplate << templateStatus;
        // Line breaks, delimiters, non-ASCII characters (as UTF-8 bytes) and the percent sign are
        // percent-encoded; unreserved characters pass as they are.
        QTest::newRow("line break") << "one\ntwo" << QByteArray("one%0Atwo");
        QTest::newRow("delimiters") << "a&b=c+d%e/f?g#h" << QByteArray("a%26b%3Dc%2Bd%25e%2Ff%3Fg%23h");
        QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9 \U0001F600") << QByteArray("caf%C3%A9%20%F0%9F%98%80");
        QTest::newRow("unreserved") << "Az09-._~" << QByteArray("Az09-._~");
        QTest::newRow("name left as it is") << "%name %rating" << QByteArray("%25name%201900");
        // An empty message still posts, with an empty status.
        QTest::newRow("empty") << "" << QByteArray();
    }
    void requestOnTheWire()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, status);
        testing::Program program;
        PostingService service;
        TwitterMain& w = openReady(program);
        w.twitterMessage->setText(message);
        postAndWait(w);
        // The server saw exactly one request, byte for byte the one the service helper builds for
        // that status.
        QCOMPARE(service.server.requests(), QList<QByteArray>{service.request(status)});
        // Posting shows only its notice and no failure.
        QCOMPARE(program.messageBox.texts, QStringList{postingText});
    }

    void loginOnceAfterA401()
    {
        testing::Program program;
        PostingService service;
        // First a 401 with a Basic challenge, then a 200.
        service.server.on(updatePath, QList<Answer>{Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""}),
                                                    Answer::page(200, "<status/>")});
        TwitterMain& w = openReady(program);
        postAndWait(w);
        const QList<QByteArray> requests = service.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0), service.request(templateStatus));
        // splitLogin takes the login out of the retry, so the retry must equal the first request
        // plus the login, which decodes to user:password with the non-ASCII letter as UTF-8 bytes.
        const auto [again, login] = splitLogin(requests.at(1));
        QCOMPARE(again, requests.at(0));
        QCOMPARE(login, QByteArray("ombre:s3cr\xC3\xA9t"));
        QVERIFY(!fw::ref<prefswindow>().visible());
        QCOMPARE(program.messageBox.texts, QStringList{postingText});
    }

    void secondRefusalEndsThePost()
    {
        testing::Program program;
        PostingService service;
        // Every request gets a 401.
        service.server.on(updatePath, Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""}));
        TwitterMain& w = openReady(program);
        postAndWait(w);
        // One retry with the login, then the post ends without a failure box.
        QCOMPARE(service.server.requests().size(), 2);
        QCOMPARE(splitLogin(service.server.requests().at(1)).second, QByteArray("ombre:s3cr\xC3\xA9t"));
        QCOMPARE(program.messageBox.texts, QStringList{postingText});

        // The next post asks once more.
        testing::click(*fw::ref<maincalc>().Canvas1);
        postAndWait(w);
        QCOMPARE(service.server.requests().size(), 4);
        // The next post starts again without a login and sends it once more after the 401.
        QCOMPARE(splitLogin(service.server.requests().at(2)).second, QByteArray());
        QCOMPARE(splitLogin(service.server.requests().at(3)).second, QByteArray("ombre:s3cr\xC3\xA9t"));
    }

    void answersReportedToNobody_data()
    {
        QTest::addColumn<Answer>("answer");
        // Success, a server error, a refusal, a redirect and an unreadable body all end the post
        // with no further message.
        QTest::newRow("200") << Answer::page(200, "<status><id>1</id></status>");
        QTest::newRow("500") << Answer::page(500, "broken");
        QTest::newRow("403") << Answer::page(403, "not you");
        QTest::newRow("301 is not followed") << Answer::page(301, "moved", {"Location: /elsewhere"});
        QTest::newRow("garbage body") << Answer::raw("HTTP/1.0 200 OK\r\n\r\n\xFF\x00<<%%>>\xC3");
    }
    void answersReportedToNobody()
    {
        QFETCH(Answer, answer);
        testing::Program program;
        PostingService service;
        service.server.on(updatePath, answer);
        TwitterMain& w = openReady(program);
        postAndWait(w);
        // The 301 is not followed: only one request reached the server.
        QCOMPARE(service.server.requests().size(), 1);
        QCOMPARE(program.messageBox.texts, QStringList{postingText});
        QVERIFY(!w.visible());
        QVERIFY(fw::ref<maincalc>().visible());
    }

    void refusedConnectionShowsTheFailure()
    {
        testing::Program program;
        // A port with nothing listening makes the connection fail, which shows the failure after
        // the posting notice.
        changeSettings().postingService =
            QStringLiteral("http://127.0.0.1:%1").arg(testing::LoopbackServer::closedPort());
        TwitterMain& w = openReady(program);
        postAndWait(w);
        QCOMPARE(program.messageBox.texts, (QStringList{postingText, failure}));
        QVERIFY(!w.visible());
        QVERIFY(fw::ref<maincalc>().visible());
    }

    void loginOnlyWhereItStaysPrivate_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("may");
        QTest::newRow("compiled-in") << QString() << true;
        QTest::newRow("https") << "https://posting.example" << true;
        QTest::newRow("plain http elsewhere") << "http://posting.example" << false;
        QTest::newRow("plain http to loopback") << "http://127.0.0.1:8080" << true;
    }
    void loginOnlyWhereItStaysPrivate()
    {
        QFETCH(QString, address);
        QFETCH(bool, may);
        // An empty address tests the configured posting service.
        const QString service = address.isEmpty() ? startup::configuredSettings().postingService : address;
        const QUrl post(service + QStringLiteral("/statuses/update.xml?status=a"));
        // Credentials may go over https or to loopback; plain http to another host is refused.
        QCOMPARE(fw::mayCarryCredentials(post), may);
    }

    void noLoginOverPlainHttpElsewhere()
    {
        // The loopback server stands in as the proxy that carries plain http to another host.
        testing::Program program;
        testing::LoopbackServer proxy;
        proxy.on(updatePath, Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""}));
        // Plain http requests to the service host go through the loopback proxy, which answers
        // 401.
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
        qputenv("no_proxy", "127.0.0.1"); // the program's other requests go to loopback servers
        // Unsets both variables when the test returns, early returns from failed checks included.
        const auto noProxy = qScopeGuard([] {
            qunsetenv("http_proxy");
            qunsetenv("no_proxy");
        });
        changeSettings().postingService = QStringLiteral("http://posting.example");
        TwitterMain& w = openReady(program);
        fw::ref<prefswindow>().Show();
        postAndWait(w);
        QCOMPARE(proxy.requests().size(), 1);
        // A proxied request carries the absolute URL in its request line.
        QVERIFY(proxy.requests().at(0).startsWith("POST http://posting.example/statuses/update.xml?status=" +
                                                  templateStatus + " "));
        // Even after the 401, no login is sent: the one request has no Authorization header.
        QVERIFY(!proxy.requests().at(0).contains("Authorization"));
        QVERIFY(fw::ref<prefswindow>().visible()); // the handler was not asked
        QCOMPARE(program.messageBox.texts, QStringList{postingText});
    }

    // A second post while the first is still under way takes over: the first
    // request is abandoned and gets neither its second try nor a message.
    void secondPostTakesOver()
    {
        testing::Program program;
        PostingService service;
        const Answer who = Answer::page(401, "who?", {"WWW-Authenticate: Basic realm=\"x\""});
        // The first 401 is held by the server until release(); the requests after it get a plain
        // 401 and then a 200.
        service.server.on(updatePath, QList<Answer>{who.held(), who, Answer::page(200, "<status/>")});
        TwitterMain& w = openReady(program);
        w.twitterMessage->setText(QStringLiteral("first"));
        testing::click(*w.Canvas2);
        // Waits until the first request is being held.
        QTRY_COMPARE(service.server.heldCount(), 1);

        testing::click(*fw::ref<maincalc>().Canvas1);
        w.twitterMessage->setText(QStringLiteral("second"));
        // The second post runs through its 401 and retry while the first is still held.
        postAndWait(w);
        service.server.release();
        // After release the held answer arrives; the test waits for every connection to close
        // before counting.
        QTRY_COMPARE(service.server.openConnections(), 0);
        const QList<QByteArray> requests = service.server.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0), service.request("first"));
        QCOMPARE(requests.at(1), service.request("second"));
        // The third request is the second post's retry with the login; the first post got no
        // retry.
        QCOMPARE(splitLogin(requests.at(2)), qMakePair(service.request("second"), QByteArray("ombre:s3cr\xC3\xA9t")));
        // One posting notice per post, and no failure.
        QCOMPARE(program.messageBox.texts, (QStringList{postingText, postingText}));
    }

    void recreatedCalculatorFeedsThePost()
    {
        testing::Program program;
        PostingService service;
        TwitterMain& w = openReady(program);
        w.twitterMessage->setText(QStringLiteral("%point %teamsize %rating"));
        // Pushing PushButton9 on the preferences window closes the calculator window, and settle
        // finishes that close.
        fw::ref<prefswindow>().PushButton9->Push(); // closes the calculator window
        testing::settle();
        postAndWait(w);
        // The post builds its text from a new calculator's first values, its result and input
        // texts, with the team size 3v3 kept by the posting window.
        QCOMPARE(service.server.requests(), QList<QByteArray>{service.request("Enter%20Your%20Rating%203v3%20Enter")});
        // A calculator window is shown after the post.
        QVERIFY(fw::ref<maincalc>().visible());
    }
};

QTEST_MAIN(TwitterMainTest)
#include "tst_twittermain.moc"
