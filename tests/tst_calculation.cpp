/*
 * Tests the calculator window's rating-to-points behaviour as a user drives it. Each slot builds a
 * fresh testing::Program, gets the window through fw::ref<maincalc>, and acts on it with clicks,
 * pointer enter and leave, typed keys or setText. It then advances program.clock to fire the timed
 * steps: the placeholder blink, the zero-fill, the panel slides and the heading blink. The
 * expected texts shared by several slots are static members defined after the class.
 */
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "fixture.h"

#include <QTest>

// Rating to points through the calculator window, driven as a user drives it:
// clicks on the team-size labels and the rating field, keys typed into it.
class CalculationTest : public QObject {
    Q_OBJECT

    static const QString pleaseWait;
    static const QString noSizeTitle;
    static const QString noSizeText;
    static const QString scrolling;

    // Any size other than "2v2" or "3v3" falls through to v5click, so "5v5" and an unrecognised
    // string both reach the same label.
    static fw::StaticText* label(maincalc& w, const QString& size)
    {
        return size == u"2v2" ? w.v2click : size == u"3v3" ? w.v3click : w.v5click;
    }

    // Sends real key events to the underlying widget with QTest::keyClicks, one per character, so
    // per-key handling runs, unlike the setText calls elsewhere that change the text in one step.
    static void type(maincalc& w, const QString& keys) { QTest::keyClicks(w.ratinginput->widget(), keys); }

    // A failed QCOMPARE here returns from this helper only; the caller goes on with the test
    // already marked failed.
    static void expectLook(fw::StaticText* label, bool bold, quint32 color, bool underline)
    {
        QCOMPARE(label->bold(), bold);
        QCOMPARE(label->textColor(), fw::Color(color));
        QCOMPARE(label->underline(), underline);
    }

private slots:
    // Crosses every table row with the three sizes, giving 27 rows named like "0850 5v5"; e.g. row
    // {"0850", {"153", "177", "201"}} yields 0850/2v2→153, 0850/3v3→177, 0850/5v5→201. The
    // placeholder texts "Enter" and "Rating" expect the same points as "0000".
    void results_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("points");
        const struct {
            const char* rating;
            const char* points[3];
        } table[] = {
            {"0000", {"011", "012", "014"}},   {"Enter", {"011", "012", "014"}},
            {"Rating", {"011", "012", "014"}}, {"0850", {"153", "177", "201"}},
            {"1500", {"261", "303", "344"}},   {"1501", {"262", "304", "345"}},
            {"1981", {"782", "906", "1030"}},  {"2200", {"965", "1118", "1270"}},
            {"10000", {"1149", "1330", "1511"}},
        };
        // The order here must match the order of the points columns in the table.
        const char* sizes[] = {"2v2", "3v3", "5v5"};
        for (const auto& row : table)
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s %s", row.rating, sizes[i])
                    << QString::fromLatin1(row.rating) << QString::fromLatin1(sizes[i])
                    << QString::fromLatin1(row.points[i]);
    }
    void results()
    {
        QFETCH(QString, rating);
        QFETCH(QString, size);
        QFETCH(QString, points);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // The size is chosen before the rating is set, so the result appears at once rather than
        // the wait text.
        testing::click(*label(w, size));
        w.ratinginput->setText(rating);
        QCOMPARE(w.pointsreturn->text(), points);
        // Timer2 is expected to be at mode 0 once the result is shown.
        QCOMPARE(w.Timer2->mode(), 0);
    }

    void clickingATeamSize()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // Before any choice, all three labels are plain: not bold, colour 0xFFF600, no underline.
        for (fw::StaticText* l : {w.v2click, w.v3click, w.v5click})
            expectLook(l, false, 0xFFF600, false);
        // With no size chosen, a rating leaves the prompt text in place and opens the notice
        // alert.
        w.ratinginput->setText(QStringLiteral("2200"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("Enter Your Rating"));
        QVERIFY(fw::existing<noticealert>());

        // The click computes from the rating already in the field (2200 → 965 for 2v2) and sets
        // the three movers to mode 2.
        testing::click(*w.v2click);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("965"));
        QCOMPARE(w.ratingtopointsbar->text(), QStringLiteral("Rating to Points - 2v2"));
        QCOMPARE(w.StaticText1->text(), scrolling);
        QCOMPARE(w.quickfixbox2->mode(), 2);
        QCOMPARE(w.startmove->mode(), 2);
        QCOMPARE(w.welcomeboxmove->mode(), 2);

        // After 7000 ms of clock all three movers are back at mode 0.
        program.clock.advance(7000); // the panels are in place
        QCOMPARE(w.quickfixbox2->mode(), 0);
        QCOMPARE(w.startmove->mode(), 0);
        QCOMPARE(w.welcomeboxmove->mode(), 0);
        w.StaticText1->setText(QString());
        // The pointer enters before the click, so the chosen label shows its hover look: bold,
        // 0xFF4F00 and underlined.
        testing::enter(*w.v3click);
        testing::click(*w.v3click);
        expectLook(w.v2click, false, 0xFFF600, false);
        expectLook(w.v3click, true, 0xFF4F00, true); // the pointer is still over it
        expectLook(w.v5click, false, 0xFFF600, false);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("1118"));
        QCOMPARE(w.ratingtopointsbar->text(), QStringLiteral("Rating to Points - 3v3"));
        QCOMPARE(w.quickfixbox2->mode(), 2);
        QCOMPARE(w.startmove->mode(), 2);
        QCOMPARE(w.welcomeboxmove->mode(), 2);

        // The chosen label again: the same once more.
        program.clock.advance(7000);
        // Both texts are cleared so that the checks below prove the repeated click wrote them
        // again.
        w.StaticText1->setText(QString());
        w.pointsreturn->setText(QString());
        testing::click(*w.v3click);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("1118"));
        QCOMPARE(w.StaticText1->text(), scrolling);
        QCOMPARE(w.startmove->mode(), 2);
    }

    // The placeholder alternates every 2000 ms: still "Enter" at 1999 ms, "Rating" at 2000 ms,
    // "Enter" again at 4000 ms. No alert opens and the points prompt stays.
    void placeholderFlipsWithoutAlert()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        program.clock.advance(1999);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("Enter"));
        program.clock.advance(1);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("Rating"));
        program.clock.advance(2000);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("Enter"));
        QCOMPARE(fw::existing<noticealert>(), nullptr);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("Enter Your Rating"));
        QCOMPARE(w.Timer2->mode(), 0);

        // A rating the user typed is left alone.
        testing::click(*w.ratinginput);
        type(w, QStringLiteral("1981"));
        program.clock.advance(10000);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("1981"));
    }

    // Clicking the field before any size empties it, shows the wait text and opens the alert.
    void zeroFillBeforeATeamSize()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        testing::click(*w.ratinginput);
        QCOMPARE(w.ratinginput->text(), QString());
        QCOMPARE(w.pointsreturn->text(), pleaseWait);
        noticealert* alert = fw::existing<noticealert>();
        QVERIFY(alert);
        QVERIFY(alert->visible());
        QCOMPARE(alert->alerttitle->text(), noSizeTitle);
        QCOMPARE(alert->alerttext->text(), noSizeText);

        const QStringList fills{QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("000"),
                                QStringLiteral("0000")};
        // Every 5000 ms one "0" is added: "0" at 5000 ms, then "00", "000", "0000" at 20000 ms.
        // chopped(1) is the text just before each step. The title is cleared each time so that the
        // check below proves the same alert object was filled again.
        for (const QString& fill : fills) {
            alert->alerttitle->setText(QString());
            program.clock.advance(4999);
            QCOMPARE(w.ratinginput->text(), fill.chopped(1));
            program.clock.advance(1);
            QCOMPARE(w.ratinginput->text(), fill);
            QCOMPARE(fw::existing<noticealert>(), alert);
            QCOMPARE(alert->alerttitle->text(), noSizeTitle);
            QCOMPARE(w.pointsreturn->text(), pleaseWait);
        }
        QCOMPARE(w.Timer2->mode(), 0);
        // A further 30000 ms adds nothing, so the fill stops at four characters.
        program.clock.advance(30000);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("0000"));
        QCOMPARE(w.pointsreturn->text(), pleaseWait);

        // Each size then computes from "0000", matching the "0000" rows of the results table.
        testing::click(*w.v2click);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("011"));
        testing::click(*w.v3click);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("012"));
        testing::click(*w.v5click);
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("014"));
    }

    void typingBeforeATeamSizeAlertsAtEveryKey()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        testing::click(*w.ratinginput);
        noticealert* alert = fw::existing<noticealert>();
        QVERIFY(alert);
        const QString keys = QStringLiteral("18500");
        // Every key re-fills the one existing alert's title and text, which are cleared before
        // each key.
        for (const QChar key : keys) {
            alert->alerttitle->setText(QString());
            alert->alerttext->setText(QString());
            type(w, key);
            QCOMPARE(fw::existing<noticealert>(), alert);
            QCOMPARE(alert->alerttitle->text(), noSizeTitle);
            QCOMPARE(alert->alerttext->text(), noSizeText);
        }
        QCOMPARE(w.ratinginput->text(), keys);
        QCOMPARE(w.pointsreturn->text(), pleaseWait); // no size: the wait text stays
        // Three windows: the calculator, the alert and the hidden preferences window.
        QCOMPARE(fw::registry::windows().size(), size_t(3)); // with the hidden preferences window
    }

    void typingWithinTheWait()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        testing::click(*w.v2click);
        testing::click(*w.ratinginput);
        // A key each 1000 ms keeps the wait text. Only 3000 ms pass after the click, so the
        // zero-fill due at 5000 ms never comes.
        for (const QChar key : QStringLiteral("220")) {
            program.clock.advance(1000);
            type(w, key);
            QCOMPARE(w.pointsreturn->text(), pleaseWait);
        }
        // The fourth character gives the result at once: 2200 → 965 for 2v2.
        type(w, QStringLiteral("0"));
        QCOMPARE(w.ratinginput->text(), QStringLiteral("2200"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("965"));
        program.clock.advance(20000);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("2200"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("965"));
        QCOMPARE(fw::existing<noticealert>(), nullptr);
    }

    // With only three digits, nothing changes until 5000 ms after the click. Then a zero is put in
    // front, giving "0850", and 5v5 yields 201, as in the table.
    void shortRatingGetsAZeroInFront()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        testing::click(*w.v5click);
        testing::click(*w.ratinginput);
        type(w, QStringLiteral("850"));
        QCOMPARE(w.pointsreturn->text(), pleaseWait);
        program.clock.advance(4999);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("850"));
        program.clock.advance(1);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("0850"));
        QCOMPARE(w.pointsreturn->text(), QStringLiteral("201"));
        program.clock.advance(20000);
        QCOMPARE(w.ratinginput->text(), QStringLiteral("0850"));
    }

    void hover()
    {
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        // An unchosen label under the pointer is 0xFF9200 and underlined; leaving restores
        // 0xFFF600 without underline.
        testing::enter(*w.v2click);
        expectLook(w.v2click, false, 0xFF9200, true);
        testing::leave(*w.v2click);
        expectLook(w.v2click, false, 0xFFF600, false);

        // The chosen label under the pointer stays bold 0xFF4F00 without underline. Leaving clears
        // even an underline set by code.
        testing::click(*w.v5click);
        testing::enter(*w.v5click);
        expectLook(w.v5click, true, 0xFF4F00, false);
        w.v5click->setUnderline(true);
        testing::leave(*w.v5click);
        expectLook(w.v5click, true, 0xFF4F00, false);

        // Hovering the other labels leaves the chosen one alone.
        testing::enter(*w.v3click);
        expectLook(w.v3click, false, 0xFF9200, true);
        expectLook(w.v5click, true, 0xFF4F00, false);
        testing::leave(*w.v3click);
        expectLook(w.v3click, false, 0xFFF600, false);
    }

    // The prompt to choose a team size blinks until the first choice; a
    // heading colour other than the two blink colours is kept meanwhile.
    void prompt_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("flash");
        QTest::newRow("layout colour") << quint32(0xFFEB00) << quint32(0xFF0300);
        QTest::newRow("other colour") << quint32(0x00FFFF) << quint32(0x00FFFF);
    }
    void prompt()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, flash);
        testing::Program program;
        maincalc& w = fw::ref<maincalc>();
        w.ratingtopointsbar->setTextColor(fw::Color(start));
        const QString firstHint = w.StaticText6->text();
        const QString chooseHint =
            QStringLiteral("You'll need to select your team size from the menu above the flashing text");

        // Phases switch every 600 ms. StaticText2 is hidden in the flash phase, and StaticText6
        // switches to the choose hint from the second phase on.
        program.clock.advance(600);
        QCOMPARE(w.ratingtopointsbar->textColor(), fw::Color(flash));
        QVERIFY(!w.StaticText2->visible());
        QCOMPARE(w.StaticText6->text(), firstHint);
        program.clock.advance(600);
        QCOMPARE(w.ratingtopointsbar->textColor(), fw::Color(start));
        QVERIFY(w.StaticText2->visible());
        QCOMPARE(w.StaticText6->text(), chooseHint);
        program.clock.advance(600);
        QCOMPARE(w.ratingtopointsbar->textColor(), fw::Color(flash));
        QVERIFY(!w.StaticText2->visible());

        // The click comes at 1900 ms. flashratingtext goes to mode 2 and, 500 ms later, back to 0
        // with the heading at 0xFFEB00, in both rows.
        program.clock.advance(100);
        testing::click(*w.v2click);
        QCOMPARE(w.flashratingtext->mode(), 2);
        program.clock.advance(500);
        QCOMPARE(w.flashratingtext->mode(), 0);
        QCOMPARE(w.ratingtopointsbar->textColor(), fw::Color(0xFFEB00));
        QVERIFY(w.StaticText2->visible());
        QCOMPARE(w.StaticText6->text(), QStringLiteral("Please click the box below, then enter your teams rating. "
                                                       "Your estimated points will be displayed below."));
        // 6000 ms more shows the blinking has stopped for good.
        program.clock.advance(6000);
        QCOMPARE(w.ratingtopointsbar->textColor(), fw::Color(0xFFEB00));
        QVERIFY(w.StaticText2->visible());
    }
};

// These static const QString members are declared in the class and need these out-of-class
// definitions.
const QString CalculationTest::pleaseWait = QStringLiteral("Please Wait...");
const QString CalculationTest::noSizeTitle = QStringLiteral("You have not selected a team size");
const QString CalculationTest::noSizeText =
    QStringLiteral("You'll need to choose a team size from the top of the main Ombrelux window. Available choices "
                   "include: 2v2, 3v3 and 5v5. After choosing your team size, you may then enter your rating.");
const QString CalculationTest::scrolling =
    QStringLiteral("EVENT: Scrolling calculation screen... Click the top left button for instant load");

QTEST_MAIN(CalculationTest)
#include "tst_calculation.moc"
