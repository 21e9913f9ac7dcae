/*
 * Tests the picture accessors, which cache each picture by resource id once it has been loaded.
 * The fixture's program.resources counts reads per id and can mark ids as missing, so each test
 * checks caching through read counts. The last test but one uses fw::QtResources directly against
 * the source PNG files instead.
 */
#include "windows/maincalc.h"
#include "core/pictures.h"
#include "fixture.h"
#include "framework/picture.h"

#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QTest>

// The program's pictures: loaded once on first use, by resource id.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadedOnceAndKept()
    {
        testing::Program program;
        // The first call reads resource 178. The second returns the same pointer without another
        // read.
        fw::Picture* first = fieryred_back();
        QVERIFY(first);
        QCOMPARE(fieryred_back(), first);
        QCOMPARE(program.resources.reads.value(178), 1);
        QCOMPARE(first->width(), 600);
    }

    void onlyTheIconIsTransparent()
    {
        testing::Program program;
        // Only the icon reports transparency 1, and asking twice reads it once.
        QCOMPARE(HomeScreenIcon()->transparent(), 1);
        QCOMPARE(HomeScreenIcon()->transparent(), 1);
        QCOMPARE(program.resources.reads.value(168), 1);
        QCOMPARE(exitnorm()->transparent(), 0);
        QVERIFY(HomeScreenIcon()->pixmap().hasAlpha()); // its white is see-through
    }

    void calculatorWindowLoadsItsPicturesOnce()
    {
        testing::Program program;
        // The first window is closed and settled before a second one opens, so counts of 1 show
        // that nothing cached is read again.
        fw::ref<maincalc>().Close();
        testing::settle();
        fw::ref<maincalc>();
        // With the preferences window that its opening creates (170, 181).
        const QMap<int, int> expected{{176, 1}, {182, 1}, {174, 1}, {171, 1}, {175, 1},
                                      {179, 1}, {180, 1}, {168, 1}, {170, 1}, {181, 1}};
        QCOMPARE(program.resources.reads, expected);
        QCOMPARE(fw::ref<maincalc>().Canvas1->backdrop(), tweetThis());
        QCOMPARE(fw::ref<maincalc>().backdrop(), neon_back());
    }

    void missingPictureIsTriedAgain()
    {
        testing::Program program;
        // A missing picture is not cached, so each call reads again, and the picture loads once it
        // is available.
        program.resources.missing = {183};
        QVERIFY(!twitterScreen());
        QVERIFY(!twitterScreen());
        QCOMPARE(program.resources.reads.value(183), 2);
        program.resources.missing.clear();
        QVERIFY(twitterScreen());
    }

    void missingIconOrResourcesRaiseNilObject()
    {
        testing::Program program;
        program.resources.missing = {168};
        // Unlike twitterScreen, the icon raises NilObjectException when missing. With no resources
        // at all, every accessor raises it.
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, HomeScreenIcon());
        fw::platform().resources = nullptr;
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, tweetButton());
    }

    // Stored undecoded: each picture is the drawn one pixel for pixel, read in
    // place from the program's own bytes, with or without its alpha channel.
    void storedAsDrawnAndReadInPlace()
    {
        const QDir folder(QStringLiteral(PICTURES_SOURCE_DIR));
        const QStringList drawn = folder.entryList({QStringLiteral("*.png")});
        QCOMPARE(drawn.size(), 16);
        fw::QtResources resources;
        for (const QString& file : drawn) {
            // Each file is named by its resource id, for example "178.png".
            const int id = QFileInfo(file).completeBaseName().toInt();
            const QImage source(folder.filePath(file));
            QVERIFY2(!source.isNull(), qPrintable(file));
            const std::unique_ptr<fw::Picture> picture = resources.picture(id);
            QVERIFY2(picture, qPrintable(file));
            const QImage& stored = picture->image();
            QCOMPARE(stored.hasAlphaChannel(), source.hasAlphaChannel());
            QCOMPARE(stored.size(), source.size());
            // Compared in the stored image's own format, so only pixel values count.
            QVERIFY2(stored == source.convertToFormat(stored.format()), qPrintable(file));
            const QResource bytes(QStringLiteral(":/pictures/%1").arg(id));
            // The image bits lie inside the resource's bytes, which shows the image wraps them in
            // place instead of holding a decoded copy.
            QVERIFY(stored.constBits() > bytes.data() && stored.constBits() < bytes.data() + bytes.size());
            QVERIFY(!picture->pixmap().isNull());
        }
        QVERIFY(!resources.picture(169)); // no such picture
    }

    void releaseEmptiesEverySlot()
    {
        testing::Program program;
        twitterLogo();
        // release empties the cache, so the next call reads the resource again, making two reads.
        pictures::release();
        twitterLogo();
        QCOMPARE(program.resources.reads.value(181), 2);
    }
};

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
