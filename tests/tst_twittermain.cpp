#include "calculator/maincalc.h"
#include "core/preferencesfile.h"
#include "fixture.h"
#include "framework/text.h"
#include "preferences/prefswindow.h"
#include "sharing/twittermain.h"

#include <QTest>
#include <QWidget>

#include <functional>

namespace {

const QString warning = QStringLiteral(
    "Warning, you must enter your twitter information in the preferences before continuing. Do this in preferences");
const QString posting = QStringLiteral("Your tweet is being posted. It will continue while you use Ombrelux");
const QString failure =
    QStringLiteral("Failed to send tweet. Perhaps you have the wrong login information. Or no internet connection?");
const QString messageTemplate =
    QStringLiteral("Ombrelux: Just earned %point points from my %teamsize arena team with a rating of %rating");

// A message box that lets a test look at the windows while it shows.
class WatchingMessageBox final : public fw::MessageBoxService {
public:
    void show(const QString& text) override
    {
        texts.append(text);
        if (whileShown)
            whileShown(text);
    }
    QStringList texts;
    std::function<void(const QString&)> whileShown;
};

// A saved login, as the preferences window reads it when it opens.
void saveLogin(testing::Program& program, const QString& user, const QString& password)
{
    PreferencesFile::PutPreff(QStringLiteral("twitUsername"), user);
    program.credentials.items.insert(QStringLiteral("twitterAccountPassword"), password);
}

fw::StaticText* sizeLabel(maincalc& w, const QString& size)
{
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
    testing::click(*w.Canvas1);
    TwitterMain* posting = fw::existing<TwitterMain>();
    if (!posting)
        qFatal("the picture did not open the posting window");
    return *posting;
}

QString preview(const QString& expanded)
{
    return QStringLiteral("THIS IS ONLY A PREVIEW:") + fw::text::EndOfLine + QStringLiteral("----------") +
           fw::text::EndOfLine + expanded;
}

void closeByUser(fw::Window& w)
{
    w.topLevel()->close();
    testing::settle();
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
        QVERIFY(w.hasBackColor());
        QCOMPARE(w.backColor(), fw::Color(0x88B3CF));
        QCOMPARE(w.twitterMessage->limitText(), 140);
        QCOMPARE(w.twitterMessage->text(), messageTemplate);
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
        QTest::newRow("several occurrences") << "2v2" << "2200" << "%point/%point %rating %rating %teamsize%teamsize"
                                             << "965/965 2200 2200 2v22v2" << "92 chars left";
        QTest::newRow("no placeholders") << "5v5" << "2200" << "Hello & good night" << "Hello & good night"
                                         << "122 chars left";
        QTest::newRow("empty") << "5v5" << "2200" << "" << "" << "140 chars left";
        QTest::newRow("no team size") << "" << "" << "%teamsize %point %rating" << "Untitled Enter Your Rating Enter"
                                      << "116 chars left";
        QTest::newRow("estimate pending") << "3v3" << "19" << "%point at %rating" << "Please Wait... at 19"
                                          << "123 chars left";
        QTest::newRow("name left as it is") << "3v3" << "1900" << "%name: %point" << "%name: 804" << "127 chars left";
        QTest::newRow("letter case matters") << "3v3" << "1900" << "%POINT %Rating" << "%POINT %Rating"
                                             << "126 chars left";
        QTest::newRow("line break") << "3v3" << "1900" << "%point\n%rating" << "804\n1900" << "126 chars left";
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
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral(" #"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("49 chars left"));
        QTest::keyClick(field, Qt::Key_Return); // a line break is one character
        QCOMPARE(w.StaticText2->text(), QStringLiteral("48 chars left"));
        QCOMPARE(w.twitterMessage->text(), messageTemplate + QStringLiteral(" #\n"));

        QTest::keyClicks(field, QString(60, u'x'));
        QCOMPARE(w.twitterMessage->text().size(), 140);
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));

        // A paste stops at the limit too, cut from the end of what was pasted.
        w.twitterMessage->setText(QStringLiteral("ab"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
        QMetaObject::invokeMethod(field, "insertPlainText", Q_ARG(QString, QString(139, u'p') + QStringLiteral("qq")));
        QCOMPARE(w.twitterMessage->text(), QString(138, u'p') + QStringLiteral("ab"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));
        // An emoji that does not fit goes whole, never half.
        w.twitterMessage->setText(QString(139, u'p'));
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QMetaObject::invokeMethod(field, "insertPlainText", Q_ARG(QString, QStringLiteral("\U0001F600\U0001F600")));
        QCOMPARE(w.twitterMessage->text(), QString(139, u'p') + QStringLiteral("\U0001F600"));
        QCOMPARE(w.StaticText2->text(), QStringLiteral("0 chars left"));
    }

    void previewAndUsageLinks()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("5v5"), QStringLiteral("2200"));
        TwitterMain& w = openPosting(calculator);
        w.twitterMessage->setText(QStringLiteral("%point for %teamsize"));
        testing::click(*w.StaticText3);
        testing::click(*w.StaticText4);
        QCOMPARE(program.messageBox.texts,
                 (QStringList{preview(QStringLiteral("1270 for 5v5")), w.EditField1->text()}));
    }

    void openingWithoutUserName()
    {
        testing::Program program;
        WatchingMessageBox box;
        fw::platform().messageBox = &box;
        bool prefsShownWithWarning = false;
        box.whileShown = [&](const QString&) {
            prefswindow* prefs = fw::existing<prefswindow>();
            prefsShownWithWarning = prefs && prefs->visible();
        };
        maincalc& calculator = fw::ref<maincalc>();
        TwitterMain& w = openPosting(calculator);
        QCOMPARE(box.texts, QStringList{warning});
        QVERIFY(prefsShownWithWarning);
        QVERIFY(!fw::ref<prefswindow>().visible());
        QVERIFY(!w.Canvas2->visible());
        QCOMPARE(w.StaticText2->text(), QStringLiteral("51 chars left"));

        // A user name entered now does not bring the post button back to this window...
        fw::ref<prefswindow>().twitterUsername->setText(QStringLiteral("ombre"));
        fw::ref<prefswindow>().PushButton8->Push();
        w.Hide();
        testing::click(*calculator.Canvas1);
        QCOMPARE(fw::existing<TwitterMain>(), &w);
        QVERIFY(!w.Canvas2->visible());
        QCOMPARE(box.texts.size(), 1);

        // ...but a fresh window has it, without the warning.
        closeByUser(w);
        TwitterMain& fresh = openPosting(calculator);
        QVERIFY(fresh.Canvas2->visible());
        QCOMPARE(box.texts.size(), 1);
    }

    void hiddenWindowKeepsTeamSizeAndMessage()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
        TwitterMain& w = openPosting(calculator);
        w.twitterMessage->setText(QStringLiteral("%teamsize: %point"));
        testing::click(*w.Canvas2);
        QVERIFY(!w.visible());
        QVERIFY(calculator.visible());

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
        closeByUser(w);
        QCOMPARE(fw::existing<TwitterMain>(), nullptr);
        QCOMPARE(fw::existing<maincalc>(), &calculator);
        QVERIFY(calculator.visible());
    }

    void postHidesThenShowsTheCalculator()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        WatchingMessageBox box;
        fw::platform().messageBox = &box;
        maincalc& calculator = fw::ref<maincalc>();
        calculate(calculator, QStringLiteral("3v3"), QStringLiteral("1900"));
        TwitterMain& w = openPosting(calculator);
        bool calculatorShown = true, postingShown = false;
        box.whileShown = [&](const QString&) {
            calculatorShown = calculator.visible();
            postingShown = w.visible();
        };
        testing::click(*w.Canvas2);
        QCOMPARE(box.texts, QStringList{posting});
        QVERIFY(!calculatorShown);
        QVERIFY(postingShown);
        QVERIFY(!w.visible());
        QCOMPARE(fw::existing<TwitterMain>(), &w);
        QVERIFY(calculator.visible());
    }

    void loginGoesOutOncePerPost()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("s3cr\u00e9t"));
        maincalc& calculator = fw::ref<maincalc>();
        TwitterMain& w = openPosting(calculator);
        testing::click(*w.Canvas2);

        const auto asked = [&w](QString& user, QString& password) {
            return w.PostSocket->onAuthenticationRequired({{QStringLiteral("WWW-Authenticate"),
                                                            QStringLiteral("Basic realm=\"x\"")}},
                                                          user, password);
        };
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
        for (const QString& text : program.messageBox.texts)
            QVERIFY(!text.contains(QStringLiteral("s3cr")));
        QVERIFY(!w.previewMessage->text().contains(QStringLiteral("s3cr")));
    }

    void failureIsReportedForEveryCode()
    {
        testing::Program program;
        saveLogin(program, QStringLiteral("ombre"), QStringLiteral("secret"));
        TwitterMain& w = fw::ref<TwitterMain>();
        for (int code : {100, 101, 103, 105, 108})
            w.PostSocket->onError(code);
        QCOMPARE(program.messageBox.texts, QStringList(5, failure));
    }
};

QTEST_MAIN(TwitterMainTest)
#include "tst_twittermain.moc"
