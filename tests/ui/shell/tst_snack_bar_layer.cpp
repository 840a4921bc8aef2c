/*
 * Puts a SnackBarLayer into an 800 by 600 window and checks its text, font, place and lifetime.
 * showMessage fills and shows the bar and replaces an earlier message; a click or the callback
 * handed to setHideAfter's function empties and hides it again. The tests about time collect those
 * callbacks and call them when they choose, so the function has to be installed before the first
 * message. The bar's place depends on a UiHintBubble in the same window, and its font on the
 * current kit look.
 */
#include "hints/ui_hint_bubble.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "shell/snack_bar_layer.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <functional>

class TestSnackBarLayer : public QObject
{
    Q_OBJECT

private slots:
    void showsOneMessageAtATimeAsPlainText()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarLayer layer(&window);
        window.show();
        // The window is already shown here, which would have shown the bar too had it not hidden
        // itself explicitly.
        QVERIFY(!layer.isVisible());
        layer.showMessage(QStringLiteral("<b>Saved</b>"), Qt::darkGreen, Qt::white);
        QVERIFY(layer.isVisible());
        // The message contains tags on purpose: as plain text they appear literally, and no
        // message can bring its own markup.
        QCOMPARE(layer.findChild<QLabel *>()->textFormat(), Qt::PlainText);
        layer.showMessage(QStringLiteral("Connection failed"), Qt::red, Qt::white);
        QCOMPARE(layer.text(), QStringLiteral("Connection failed"));
        // Floats at the bottom, inside the window.
        QVERIFY(window.rect().contains(layer.geometry()));
        // Below half of the height, 300 pixels, is enough here; the exact gap is checked in the
        // test with the hint.
        QVERIFY(layer.geometry().bottom() > window.height() / 2);
        QTest::mouseClick(&layer, Qt::LeftButton);
        // The click both hides the bar and clears its text, so no old message is left behind.
        QVERIFY(!layer.isVisible());
        QCOMPARE(layer.text(), QString());
    }

    // Laid out while hidden (a modal's backdrop renders the window), the bar asks for the
    // theme's font, not the toolkit's default family.
    void theHiddenBarHoldsTheThemesFont()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarLayer layer(&window);
        // Neither the window nor a message has been shown at this point, so the label must have
        // received its font when the layer was built.
        const QFont font = layer.findChild<QLabel *>()->font();
        // Family and pixel size are compared one by one, not the whole font, so other font
        // attributes may differ without failing the test.
        QCOMPARE(font.family(), kit_look::current().font(13, 400).family());
        QCOMPARE(font.pixelSize(), kit_look::current().font(13, 400).pixelSize());
    }

    void standsAboveTheOnboardingHint()
    {
        QWidget window;
        window.resize(800, 600);
        UiHintBubble bubble([](const QString &) {}, &window);
        SnackBarLayer layer(&window);
        window.show();
        bubble.setHint(QStringLiteral("hint_first_task"));
        const QSize size = bubble.sizeHint();
        // Centres the bubble by hand and leaves 22 pixels below it, since no layout manages this
        // window.
        bubble.setGeometry((800 - size.width()) / 2, 600 - 22 - size.height(), size.width(),
                           size.height());
        layer.showMessage(QStringLiteral("Connection failed"), Qt::red, Qt::white);
        // The card starts cardInset pixels below the bubble's top edge. The strip above it does
        // not count as covered, so the bar may overlap that strip.
        const QRect card = bubble.geometry().adjusted(0, UiHintBubble::cardInset, 0, 0);
        QVERIFY(!layer.geometry().intersects(card));
        // Not intersecting would also hold for a bar beside or below the card; this line demands
        // that it stands above.
        QVERIFY(layer.geometry().bottom() < card.top());
        QVERIFY(window.rect().contains(layer.geometry()));

        // Without a hint the message keeps its place at the bottom.
        bubble.setHint(std::nullopt);
        layer.showMessage(QStringLiteral("Saved"), Qt::darkGreen, Qt::white);
        // With 24 pixels free below the bar, its last row is 600 - 24 - 1 = 575, because
        // QRect::bottom() still belongs to the rectangle.
        QCOMPARE(layer.geometry().bottom(), 600 - 24 - 1);
    }

    void staysItsOwnTime_data()
    {
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("attached") << Icon::CheckCircleOutline << 2000 << 2000;
        QTest::newRow("failed") << Icon::ErrorOutline << 5000 << 5000;
        // 0 stands for "no time given", and the expected wait is then the layer's own showMs.
        QTest::newRow("no time given") << Icon::None << 0 << SnackBarLayer::showMs;
    }

    void staysItsOwnTime()
    {
        QFETCH(Icon, icon);
        QFETCH(int, durationMs);
        QFETCH(int, shownMs);
        QWidget window;
        window.resize(800, 600);
        SnackBarLayer layer(&window);
        // A clock of the test's own: each wait is recorded and ends when the test says.
        QList<std::pair<std::chrono::milliseconds, std::function<void()>>> waits;
        // The function receives the wait and the callback that ends it. waits is captured by
        // reference, so the list has to stay alive while messages are being shown.
        layer.setHideAfter([&waits](std::chrono::milliseconds wait, std::function<void()> hide) {
            waits.append({wait, std::move(hide)});
        });
        window.show();
        layer.showMessage(QStringLiteral("File attached"), Qt::darkGreen, Qt::white, icon,
                          durationMs);
        // One message asks for exactly one wait.
        QCOMPARE(waits.size(), 1);
        QCOMPARE(waits.first().first, std::chrono::milliseconds(shownMs));
        QCOMPARE(layer.icon(), icon);
        // Visibility is asked relative to the layer: a message without an icon must hide the icon
        // view, not show an empty one.
        QCOMPARE(layer.findChild<IconView *>()->isVisibleTo(&layer), icon != Icon::None);
        waits.first().second();
        QVERIFY(!layer.isVisible());
        // Hiding also resets the icon, so the next message starts without it.
        QCOMPARE(layer.icon(), Icon::None);
    }

    void aReplacedMessagesTimeHidesNothing()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarLayer layer(&window);
        QList<std::function<void()>> hides;
        layer.setHideAfter([&hides](std::chrono::milliseconds, std::function<void()> hide) {
            hides.append(std::move(hide));
        });
        window.show();
        layer.showMessage(QStringLiteral("First"), Qt::red, Qt::white, Icon::ErrorOutline, 2000);
        layer.showMessage(QStringLiteral("Second"), Qt::red, Qt::white);
        // This is the callback of "First", run after "Second" has replaced it. It must do nothing,
        // otherwise a new message would vanish on the old one's time.
        hides.first()();
        QCOMPARE(layer.text(), QStringLiteral("Second"));
        QCOMPARE(layer.icon(), Icon::None);
        // The callback belonging to the message on display does hide the bar.
        hides.last()();
        QVERIFY(!layer.isVisible());
    }
};

WEXO_WIDGET_TEST_MAIN(TestSnackBarLayer)
#include "tst_snack_bar_layer.moc"
