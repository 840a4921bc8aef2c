// The product mark, the logo with its fallbacks and the unread dot.
#include "brand/wexo_logo.h"
#include "brand/wexo_mark.h"
#include "services/userjot_unread.h"
#include "shell/userjot_unread_dot.h"
#include "widget_test_environment.h"

#include <QHBoxLayout>
#include <QTest>

class TestWexoLogo : public QObject
{
    Q_OBJECT

private slots:
    void markCorners();
    void markDecodesItsPictureOncePerPixelRatio();
    void logoFallsBackToTheWordMark();
    void dotTakesNoSpaceUntilUnread();
};

void TestWexoLogo::markCorners()
{
    QCOMPARE(WexoMark::cornerRadius(40), 8.8);
    WexoMark mark(28);
    QCOMPARE(mark.size(), QSize(28, 28));
    QVERIFY(!kit_assets::bundled("assets/logo_mark.png").isNull());
}

void TestWexoLogo::markDecodesItsPictureOncePerPixelRatio()
{
    // The asset is read when the mark is first painted, scaled to it and let go; later paints
    // reuse the scaled copy.
    int reads = 0;
    WexoMark mark(28, [&](const QString &name) {
        ++reads;
        return kit_assets::bundled(name);
    });
    QCOMPARE(reads, 0);
    const QImage first = mark.grab().toImage();
    QCOMPARE(reads, 1);
    mark.grab();
    QCOMPARE(reads, 1);
    // The picture covers the square: near its corner the mark's blue, not the window's grey.
    const QRgb corner = first.pixel(6, 6);
    QVERIFY(qBlue(corner) > qRed(corner) + 100);
}

void TestWexoLogo::logoFallsBackToTheWordMark()
{
    WexoLogo bundled(36);
    QVERIFY(!bundled.paintsWordMark());
    QCOMPARE(bundled.logoSize().height(), 36.0);

    QStringList asked;
    WexoLogo secondName(36, [&](const QString &name) {
        asked.append(name);
        return name == "logo.png" ? QImage(72, 36, QImage::Format_ARGB32) : QImage();
    });
    QCOMPARE(asked, (QStringList{"assets/logo.png", "logo.png"}));
    QVERIFY(!secondName.paintsWordMark());

    WexoLogo painted(36, [](const QString &) { return QImage(); });
    QVERIFY(painted.paintsWordMark());
    QCOMPARE(painted.logoSize(), QSizeF(73.8, 36));
    QCOMPARE(painted.sizeHint(), QSize(74, 36));
}

void TestWexoLogo::dotTakesNoSpaceUntilUnread()
{
    UserjotUnread flag;
    QWidget card;
    auto *row = new QHBoxLayout(&card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *dot = new UserjotUnreadDot(Qt::red, 8, &flag);
    row->addWidget(dot);
    row->addStretch();
    card.show();
    QCOMPARE(dot->sizeHint(), QSize(0, 0));
    QCOMPARE(dot->width(), 0);
    flag.setValue(true);
    QTRY_COMPARE(dot->size(), QSize(8, 8));
}

WEXO_WIDGET_TEST_MAIN(TestWexoLogo)
#include "tst_wexo_logo.moc"
