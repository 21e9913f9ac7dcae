#include "core/estimate.h"

#include <QTest>

// The estimate on its own, with no window: ratings as the rating field holds
// them, and the points as the result label shows them.
class EstimateTest : public QObject {
    Q_OBJECT

private slots:
    void shown_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("points");
        const struct {
            const char* rating;
            const char* points[3]; // 2v2, 3v3, 5v5
        } table[] = {
            {"0000", {"011", "012", "014"}},   // padded to three digits
            {"", {"011", "012", "014"}},       // no digits: a rating of 0
            {"Enter", {"011", "012", "014"}},  // the placeholders too
            {"Rating", {"011", "012", "014"}},
            {"0850", {"153", "177", "201"}},   // leading zeros
            {"1500", {"261", "303", "344"}},   // the last rating on the line
            {"1501", {"262", "304", "345"}},   // the first on the curve
            {"1981", {"782", "906", "1030"}},  // 782.4997: e itself as the base would give 783
            {"2200", {"965", "1118", "1270"}},
            {"10000", {"1149", "1330", "1511"}}, // four digits when there are four
            {"999999", {"1149", "1330", "1511"}}, // the curve has levelled off
        };
        const TeamSize sizes[] = {TeamSize::Two, TeamSize::Three, TeamSize::Five};
        for (const auto& row : table)
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s %s", row.rating, qPrintable(teamSizeName(sizes[i])))
                    << QString::fromLatin1(row.rating) << int(sizes[i]) << QString::fromLatin1(row.points[i]);
    }
    void shown()
    {
        QFETCH(QString, rating);
        QFETCH(int, size);
        QFETCH(QString, points);
        QCOMPARE(estimate(TeamSize(size), rating), points);
    }

    // The smaller teams' share is taken of the team of five's estimate, last.
    void shares_data()
    {
        QTest::addColumn<double>("rating");
        for (double rating : {0.0, 850.0, 1500.0, 1501.0, 1750.0, 2200.0, 10000.0})
            QTest::addRow("%g", rating) << rating;
    }
    void shares()
    {
        QFETCH(double, rating);
        const double five = estimatePoints(TeamSize::Five, rating);
        QCOMPARE(estimatePoints(TeamSize::Two, rating), five * 0.76);
        QCOMPARE(estimatePoints(TeamSize::Three, rating), five * 0.88);
    }

    // The line and the curve nearly meet at the threshold; the curve stays under its ceiling.
    void shape()
    {
        QCOMPARE(estimatePoints(TeamSize::Five, 1500), 344.0);
        QVERIFY(qAbs(estimatePoints(TeamSize::Five, 1501) - 345.031) < 0.001);
        QVERIFY(qAbs(estimatePoints(TeamSize::Five, 1750) - 683.305) < 0.001);
        QVERIFY(estimatePoints(TeamSize::Five, 1e6) <= 1511.26);
    }

    void names()
    {
        QCOMPARE(teamSizeName(TeamSize::Two), QStringLiteral("2v2"));
        QCOMPARE(teamSizeName(TeamSize::Three), QStringLiteral("3v3"));
        QCOMPARE(teamSizeName(TeamSize::Five), QStringLiteral("5v5"));
    }
};

QTEST_APPLESS_MAIN(EstimateTest)
#include "tst_estimate.moc"
