// The rectangle a zoom grows from, taken from the tapped widget.
#include "app_state/zoom_origin.h"
#include "state_bridge/zoom_origin_capture.h"
#include "widget_test_environment.h"

#include <QTest>
#include <QWidget>

class TestZoomOriginCapture : public QObject
{
    Q_OBJECT

private slots:
    void laidOutWidgetGivesItsGlobalRectangleOnce()
    {
        QWidget window;
        window.resize(400, 300);
        window.move(50, 60);
        QWidget tile(&window);
        tile.setGeometry(20, 30, 120, 80);
        window.show();
        // Global positions are reliable once the window is really on screen, so the test waits for
        // that.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        captureZoomOrigin(&tile);
        // The position is asked from the tile instead of adding 50 + 20 and 60 + 30, because the
        // platform may place the window elsewhere.
        const QRectF expected(tile.mapToGlobal(QPoint(0, 0)), QSizeF(120, 80));
        QCOMPARE(ZoomOrigin::take(), expected);
        // Taking the origin also clears it, so one tap cannot serve two zooms.
        QVERIFY(!ZoomOrigin::take());
    }

    void widgetWithoutSizeLeavesNoOrigin()
    {
        QWidget window;
        window.resize(400, 300);
        QWidget tile(&window);
        tile.setGeometry(10, 10, 100, 40);
        captureZoomOrigin(&tile);
        // peek leaves the origin in place, so the next capture has an old one to get rid of.
        QVERIFY(ZoomOrigin::peek());

        QWidget unlaid(&window);
        unlaid.resize(0, 0);
        // A widget without size must clear the earlier origin, otherwise the zoom would grow from
        // the previous tile.
        captureZoomOrigin(&unlaid);
        QVERIFY(!ZoomOrigin::take());
        // Null is accepted and leaves no origin either.
        captureZoomOrigin(nullptr);
        QVERIFY(!ZoomOrigin::take());
    }
};

WEXO_WIDGET_TEST_MAIN(TestZoomOriginCapture)
#include "tst_zoom_origin_capture.moc"
