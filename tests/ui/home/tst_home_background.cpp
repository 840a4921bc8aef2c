// The page background: the glow's stops per count and mode, and a plain fill without glow.
#include "home/home_background.h"
#include "widget_test_environment.h"

#include <QPainter>
#include <QTest>

namespace {

// Tests the home background first as data and then as pixels. HomeBackground::of() gives the glow
// stops and the top tint, which are compared with a table for each count and mode. painted()
// renders a background straight onto an image, and that image is the reference for
// HomeBackgroundCache, which must give the same picture from parts while rendering only once. The
// three glow colours differ clearly, so a stop that takes the wrong one is noticed.
constexpr QRgb c1 = 0xFF0284C7;
constexpr QRgb c2 = 0xFF7C3AED;
constexpr QRgb c3 = 0xFFDB2777;
// Dark, with a blue part of 0x2A, which is 42. The brightness check on the glow below counts from
// this value.
const QColor base = QColor(0xFF0F172A);

QImage painted(int glowCount)
{
    QImage image(200, 120, QImage::Format_ARGB32);
    // Magenta occurs in neither the base nor the glow, so a pixel left unpainted cannot pass for
    // background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    HomeBackground::of(glowCount, true, base, c1, c2, c3).paint(painter, QRectF(image.rect()));
    return image;
}

} // namespace

class TestHomeBackground : public QObject
{
    Q_OBJECT

private slots:
    void stops_data();
    void stops();
    void plainWithoutGlow();
    void cachedPaintsOncePerSizeAndLook();
};

void TestHomeBackground::stops_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dark");
    // Position, colour and opacity of every stop, the last one transparent.
    QTest::addColumn<QList<qreal>>("positions");
    // The last stop repeats the first colour at opacity 0, so the glow fades out instead of ending
    // at an edge. With two colours it runs from c1 at 0.24 through c2 at 0.14 to a transparent c1.
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::addColumn<QList<qreal>>("opacities");
    QTest::addColumn<qreal>("tint");
    QTest::newRow("one, dark") << 1 << true << QList<qreal>{0, 0.45, 1} << QList<QRgb>{c1, c1, c1}
                               << QList<qreal>{0.38, 0.12, 0} << 0.14;
    QTest::newRow("one, light") << 1 << false << QList<qreal>{0, 0.45, 1} << QList<QRgb>{c1, c1, c1}
                                << QList<qreal>{0.22, 0.06, 0} << 0.08;
    QTest::newRow("two, light") << 2 << false << QList<qreal>{0, 0.5, 1} << QList<QRgb>{c1, c2, c1}
                                << QList<qreal>{0.24, 0.14, 0} << 0.08;
    QTest::newRow("three, dark") << 3 << true << QList<qreal>{0, 0.35, 0.7, 1}
                                 << QList<QRgb>{c1, c2, c3, c1} << QList<qreal>{0.38, 0.22, 0.12, 0}
                                 << 0.14;
    QTest::newRow("three, light") << 3 << false << QList<qreal>{0, 0.35, 0.7, 1}
                                  << QList<QRgb>{c1, c2, c3, c1}
                                  << QList<qreal>{0.24, 0.14, 0.06, 0} << 0.08;
}

void TestHomeBackground::stops()
{
    QFETCH(int, count);
    QFETCH(bool, dark);
    QFETCH(QList<qreal>, positions);
    QFETCH(QList<QRgb>, colours);
    QFETCH(QList<qreal>, opacities);
    QFETCH(qreal, tint);
    const HomeBackground background = HomeBackground::of(count, dark, base, c1, c2, c3);
    // Checked first, since at(i) below needs a stop for each expected position.
    QCOMPARE(background.glow.size(), positions.size());
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const auto &[position, colour] = background.glow.at(i);
        QCOMPARE(position, positions.at(i));
        // rgb() leaves the alpha out, so colour and opacity are compared separately.
        QCOMPARE(colour.rgb(), QColor::fromRgba(colours.at(i)).rgb());
        // Opacities may be rounded when stored: in 8 bits, 0.38 becomes 97/255, about 0.3804. The
        // margin of 0.01 covers that and still tells the table's values apart.
        QVERIFY2(qAbs(colour.alphaF() - opacities.at(i)) < 0.01, qPrintable(QString::number(i)));
    }
    QCOMPARE(background.topTint.rgb(), QColor::fromRgba(c1).rgb());
    QVERIFY(qAbs(background.topTint.alphaF() - tint) < 0.01);
}

void TestHomeBackground::plainWithoutGlow()
{
    // Counts below one and above three give no glow and an invalid tint, and the base is then
    // painted alone.
    for (int count : {0, 4, -1}) {
        const HomeBackground background = HomeBackground::of(count, true, base, c1, c2, c3);
        QVERIFY(background.glow.isEmpty());
        QVERIFY(!background.topTint.isValid());
    }
    const QImage plain = painted(0);
    // Samples each seventh pixel both ways, 18 rows of 29, which is enough for an even fill.
    for (int y = 0; y < plain.height(); y += 7)
        for (int x = 0; x < plain.width(); x += 7)
            QCOMPARE(plain.pixel(x, y), base.rgb());
    // With glow the top, right of centre, lights up; the lower edge stays nearly the base.
    const QImage glowing = painted(3);
    QVERIFY(glowing.pixel(120, 0) != base.rgb());
    // The base has 42 blue, so more than 62 is needed here. A mere rounding difference would not
    // pass as glow.
    QVERIFY(qBlue(glowing.pixel(120, 0)) > qBlue(base.rgb()) + 20);
}

void TestHomeBackground::cachedPaintsOncePerSizeAndLook()
{
    // Repaints of parts, as scroll steps make them, copy the one rendering; the result is the
    // background painted whole.
    const HomeBackground glowing = HomeBackground::of(3, true, base, c1, c2, c3);
    HomeBackgroundCache cache;
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
        // The block ends this painter before pixels are read and before a second painter is opened
        // on the same image, as an image takes only one active painter at a time.
        QPainter painter(&image);
        cache.paint(painter, glowing, image.size(), 1, QRect(0, 0, 200, 60));
        // A repaint of several parts at once paints those parts and nothing between them.
        cache.paint(painter, glowing, image.size(), 1,
                    QRegion(0, 60, 200, 20) + QRegion(0, 90, 200, 30) + QRegion(10, 80, 5, 5));
    }
    QCOMPARE(cache.renders(), 1);
    // Both points lie in the gap of rows 80 to 89 and outside the small block at x 10 to 14.
    // Painting the region's bounding rectangle would have covered them.
    QCOMPARE(image.pixel(5, 85), QColor(Qt::magenta).rgb());
    QCOMPARE(image.pixel(100, 89), QColor(Qt::magenta).rgb());
    const QImage whole = painted(3);
    for (int y = 0; y < image.height(); y += 5) {
        // These rows were left out on purpose above and are still mostly magenta.
        if (y >= 80 && y < 90)
            continue;
        for (int x = 0; x < image.width(); x += 5) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            // Up to 2 per channel is allowed, since painting through the cache may round
            // differently from painting directly.
            QVERIFY2(qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                         qAbs(qBlue(a) - qBlue(b)) <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    // Another size or look renders again.
    QPainter painter(&image);
    cache.paint(painter, glowing, QSize(100, 120), 1, QRect(0, 0, 10, 10));
    QCOMPARE(cache.renders(), 2);
    // The size stays at 100 by 120, so the third rendering can only come from the changed look.
    cache.paint(painter, HomeBackground::of(1, false, base, c1, c2, c3), QSize(100, 120), 1,
                QRect(0, 0, 10, 10));
    QCOMPARE(cache.renders(), 3);
}

WEXO_WIDGET_TEST_MAIN(TestHomeBackground)
#include "tst_home_background.moc"
