// Every icon of the catalogue draws inside its box at any size, and the cache hands out one
// rendering per icon, size, colour and pixel ratio.
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "widget_test_environment.h"

#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QTest>

namespace {

// The icon painted on a px square placed with a margin in a larger transparent canvas, so that
// ink outside the asked box shows.
QImage paintedWithMargin(Icon icon, int px, int margin)
{
    // The margin lies on all four sides: 12 px with a margin of 6 gives a canvas of 24 by 24.
    QImage canvas(px + 2 * margin, px + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, leftovers would count as ink.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon_painter::paint(painter, icon, QRectF(margin, margin, px, px), Qt::black);
    return canvas;
}

// Grows a rectangle by each pixel that is not fully transparent, so the faintest antialiased edge
// counts as ink. A picture without ink gives an empty rectangle, which the callers test for.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Tests the painter through the bounds of the ink it leaves on a transparent canvas, and the cache
// through the identity of the pixmaps it returns. The last test ties the two together by comparing
// a cached pixmap with a direct painting.
class TestIconCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyIconDrawsInsideItsBox_data();
    void everyIconDrawsInsideItsBox();
    void noneDrawsNothing();
    void cacheKeepsOneRenderingPerKey_data();
    void cacheKeepsOneRenderingPerKey();
    void cachedPixmapIsThePaintersPicture();
};

// The rows come from the enum's meta data, so an icon added to the enum is tested without a change
// here.
void TestIconCatalogue::everyIconDrawsInsideItsBox_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("px");
    const QMetaEnum names = QMetaEnum::fromType<Icon>();
    for (int i = 0; i < names.keyCount(); ++i) {
        const auto icon = Icon(names.value(i));
        // None has to leave the canvas empty and would fail the ink check; it has its own test.
        if (icon == Icon::None)
            continue;
        for (int px : {12, 64})
            QTest::addRow("%s@%d", names.key(i), px) << icon << px;
    }
}

void TestIconCatalogue::everyIconDrawsInsideItsBox()
{
    QFETCH(Icon, icon);
    QFETCH(int, px);
    // Half the size is wider than the permitted spill at both sizes, so ink that goes too far
    // still lands on the canvas and is seen.
    const int margin = px / 2;
    const QRect ink = inkBounds(paintedWithMargin(icon, px, margin));
    QVERIFY(!ink.isEmpty());
    // A line on the grid's edge may spill by half its width, never by more.
    const int spill = qCeil(px / 24.0) + 1;
    // At 12 px the spill is 1 + 1 = 2, so ink may lie 2 px outside the box; at 64 px it is 3 + 1 =
    // 4.
    const QRect allowed = QRect(margin, margin, px, px).adjusted(-spill, -spill, spill, spill);
    QVERIFY2(allowed.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3×%4")
                                                   .arg(ink.x())
                                                   .arg(ink.y())
                                                   .arg(ink.width())
                                                   .arg(ink.height())));
    // Not a dot in a corner: the picture spans a good part of the square.
    QVERIFY(std::max(ink.width(), ink.height()) >= px / 3);
}

void TestIconCatalogue::noneDrawsNothing()
{
    QVERIFY(inkBounds(paintedWithMargin(Icon::None, 24, 4)).isEmpty());
}

// Each row differs from the reference, Close at 16 in red at ratio 1.0, in a single part of the
// key, so a part left out of the key fails in its own row.
void TestIconCatalogue::cacheKeepsOneRenderingPerKey_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("px");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("another colour") << Icon::Close << 16 << QColor(Qt::blue) << 1.0;
    QTest::newRow("another alpha") << Icon::Close << 16 << QColor(255, 0, 0, 128) << 1.0;
    QTest::newRow("another size") << Icon::Close << 18 << QColor(Qt::red) << 1.0;
    QTest::newRow("another ratio") << Icon::Close << 16 << QColor(Qt::red) << 2.0;
    QTest::newRow("another icon") << Icon::Add << 16 << QColor(Qt::red) << 1.0;
}

void TestIconCatalogue::cacheKeepsOneRenderingPerKey()
{
    QFETCH(Icon, icon);
    QFETCH(int, px);
    QFETCH(QColor, colour);
    QFETCH(qreal, ratio);
    // Starts from an empty cache, so that renderings from earlier rows play no part.
    icon_cache::clear();
    const QPixmap first = icon_cache::pixmap(Icon::Close, 16, Qt::red, 1.0);
    const QPixmap other = icon_cache::pixmap(icon, px, colour, ratio);
    // Equal cache keys mean the same pixmap data, not just equal pixels. The reference is asked
    // for again after the other one was made, so this also shows that the second did not push out
    // the first.
    QCOMPARE(icon_cache::pixmap(Icon::Close, 16, Qt::red, 1.0).cacheKey(), first.cacheKey());
    QCOMPARE(icon_cache::pixmap(icon, px, colour, ratio).cacheKey(), other.cacheKey());
    QVERIFY(other.cacheKey() != first.cacheKey());
    // The size asked for is logical, the pixmap's own size is in device pixels: 16 at ratio 2.0
    // gives 32 by 32.
    QCOMPARE(other.size(), QSize(qRound(px * ratio), qRound(px * ratio)));
    QCOMPARE(other.devicePixelRatio(), ratio);

    icon_cache::clear();
    // The local copy keeps its old key, so a different one proves that clearing led to a new
    // rendering.
    QVERIFY(icon_cache::pixmap(Icon::Close, 16, Qt::red, 1.0).cacheKey() != first.cacheKey());
}

void TestIconCatalogue::cachedPixmapIsThePaintersPicture()
{
    const QColor colour(0x12, 0x80, 0xC0);
    QImage direct(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter begins: it then works in logical units, and the 20 by 20 box
    // fills all 40 by 40 pixels.
    direct.setDevicePixelRatio(2);
    direct.fill(Qt::transparent);
    QPainter painter(&direct);
    icon_painter::paint(painter, Icon::Calendar, QRectF(0, 0, 20, 20), colour);
    // Ends the painting before the image is compared, as the painter would otherwise stay active
    // on it until the end of the test.
    painter.end();
    // toImage may choose another pixel format, and QImage compares formats too, so both sides are
    // brought to the same one.
    const QImage cached = icon_cache::pixmap(Icon::Calendar, 20, colour, 2)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(cached, direct);
}

WEXO_WIDGET_TEST_MAIN(TestIconCatalogue)
#include "tst_icon_catalogue.moc"
