/*
 * Puts a SnackBarHost into an 800 by 600 window and checks what it shows, where it stands and when
 * it goes. Messages enter through showMessage, a newer one replacing the one on display, and a
 * click or the hide callback ends them. The tests about time install their own timer with
 * setHideAfter before the first message, keep the callbacks in a list and run them by hand, so
 * nothing waits in real time. One test adds a UiHintBubble to the same window, because the bar has
 * to make room for a visible hint.
 */
#include "hints/ui_hint_bubble.h"
#include "icons/icon_view.h"
#include "shell/snack_bar_host.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <functional>

class TestSnackBarHost : public QObject
{
    Q_OBJECT

private slots:
    void showsOneMessageAtATimeAsPlainText()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarHost host(&window);
        window.show();
        // Showing a window also shows its children unless they were hidden explicitly, so a bar
        // without a message must have hidden itself.
        QVERIFY(!host.isVisible());
        host.showMessage(QStringLiteral("<b>Saved</b>"), Qt::darkGreen, Qt::white);
        QVERIFY(host.isVisible());
        // Plain text makes the label show the tags of "<b>Saved</b>" as characters instead of
        // turning them into bold type.
        QCOMPARE(host.findChild<QLabel *>()->textFormat(), Qt::PlainText);
        host.showMessage(QStringLiteral("Connection failed"), Qt::red, Qt::white);
        QCOMPARE(host.text(), QStringLiteral("Connection failed"));
        // Floats at the bottom, inside the window.
        QVERIFY(window.rect().contains(host.geometry()));
        QVERIFY(host.geometry().bottom() > window.height() / 2);
        // A click dismisses the message, and its text is cleared along with it.
        QTest::mouseClick(&host, Qt::LeftButton);
        QVERIFY(!host.isVisible());
        QCOMPARE(host.text(), QString());
    }

    void standsAboveTheOnboardingHint()
    {
        QWidget window;
        window.resize(800, 600);
        UiHintBubble bubble([](const QString &) {}, &window);
        SnackBarHost host(&window);
        window.show();
        bubble.setHint(QStringLiteral("hint_first_task"));
        const QSize size = bubble.sizeHint();
        // No layout places the bubble here, so the test does: centred, with 22 pixels left free
        // below it.
        bubble.setGeometry((800 - size.width()) / 2, 600 - 22 - size.height(), size.width(),
                           size.height());
        host.showMessage(QStringLiteral("Connection failed"), Qt::red, Qt::white);
        // The bubble's top cardInset pixels lie outside its card, so they are cut off before
        // comparing. The bar has to clear the card and may reach into that strip.
        const QRect card = bubble.geometry().adjusted(0, UiHintBubble::cardInset, 0, 0);
        QVERIFY(!host.geometry().intersects(card));
        QVERIFY(host.geometry().bottom() < card.top());
        QVERIFY(window.rect().contains(host.geometry()));

        // Without a hint the message keeps its place at the bottom.
        bubble.setHint(std::nullopt);
        host.showMessage(QStringLiteral("Saved"), Qt::darkGreen, Qt::white);
        // QRect::bottom() is the last row inside the rectangle, so a gap of 24 pixels under the
        // bar gives 600 - 24 - 1 = 575.
        QCOMPARE(host.geometry().bottom(), 600 - 24 - 1);
    }

    void staysItsOwnTime_data()
    {
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("attached") << Icon::CheckCircleOutline << 2000 << 2000;
        QTest::newRow("failed") << Icon::ErrorOutline << 5000 << 5000;
        // A duration of 0 means the caller gave none, and the bar falls back to showMs.
        QTest::newRow("no time given") << Icon::None << 0 << SnackBarHost::showMs;
    }

    void staysItsOwnTime()
    {
        QFETCH(Icon, icon);
        QFETCH(int, durationMs);
        QFETCH(int, shownMs);
        QWidget window;
        window.resize(800, 600);
        SnackBarHost host(&window);
        // A clock of the test's own: each wait is recorded and ends when the test says.
        QList<std::pair<std::chrono::milliseconds, std::function<void()>>> waits;
        host.setHideAfter([&waits](std::chrono::milliseconds wait, std::function<void()> hide) {
            waits.append({wait, std::move(hide)});
        });
        window.show();
        host.showMessage(QStringLiteral("File attached"), Qt::darkGreen, Qt::white, icon,
                         durationMs);
        QCOMPARE(waits.size(), 1);
        QCOMPARE(waits.first().first, std::chrono::milliseconds(shownMs));
        QCOMPARE(host.icon(), icon);
        // isVisibleTo asks whether the icon is shown within the bar, whatever the state of the
        // window. With Icon::None the view has to be hidden.
        QCOMPARE(host.findChild<IconView *>()->isVisibleTo(&host), icon != Icon::None);
        // Running the recorded callback stands for the time having passed.
        waits.first().second();
        QVERIFY(!host.isVisible());
        QCOMPARE(host.icon(), Icon::None);
    }

    void aReplacedMessagesTimeHidesNothing()
    {
        QWidget window;
        window.resize(800, 600);
        SnackBarHost host(&window);
        QList<std::function<void()>> hides;
        host.setHideAfter([&hides](std::chrono::milliseconds, std::function<void()> hide) {
            hides.append(std::move(hide));
        });
        window.show();
        host.showMessage(QStringLiteral("First"), Qt::red, Qt::white, Icon::ErrorOutline, 2000);
        host.showMessage(QStringLiteral("Second"), Qt::red, Qt::white);
        // The first message's time runs out while the second is on display. Its callback must
        // recognise that its message is gone and leave the bar alone.
        hides.first()();
        QCOMPARE(host.text(), QStringLiteral("Second"));
        // The second message came without an icon, so the first one's error icon must not linger.
        QCOMPARE(host.icon(), Icon::None);
        hides.last()();
        QVERIFY(!host.isVisible());
    }
};

WEXO_WIDGET_TEST_MAIN(TestSnackBarHost)
#include "tst_snack_bar_host.moc"
