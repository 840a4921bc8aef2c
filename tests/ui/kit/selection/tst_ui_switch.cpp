// The switch: a click, Space or Enter flips it and reports once; off and on look different; it
// takes the keyboard focus; the value set from outside is not reported.
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "selection/ui_switch.h"
#include "widget_test_environment.h"

#include <QImage>
#include <QTest>

class TestUiSwitch : public QObject
{
    Q_OBJECT

private slots:
    // With motion off a flip reaches its end at once, which lets onShare() be compared with
    // exactly 1.0 straight after the input.
    void initTestCase() { kit_motion::setEnabled(false); }

    void flipsAndReportsOnce_data()
    {
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("click") << 0;
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }

    void flipsAndReportsOnce()
    {
        QFETCH(int, key);
        QList<bool> reported;
        // The callback appends to the list above it, so a double report would show up as an extra
        // entry.
        UiSwitch toggle(false, [&](bool on) { reported.append(on); });
        toggle.setLook(kit_looks::light());
        toggle.resize(toggle.sizeHint());
        toggle.show();
        // The key rows need a window that is on screen, since the switch has to take the keyboard
        // focus.
        QVERIFY(QTest::qWaitForWindowExposed(&toggle));
        QCOMPARE(toggle.focusPolicy(), Qt::StrongFocus);
        // Sends the input of the current row, so the same checks run for the mouse and both keys.
        const auto flip = [&] {
            if (key == 0) {
                QTest::mouseClick(&toggle, Qt::LeftButton);
            } else {
                toggle.setFocus();
                QTest::keyClick(&toggle, Qt::Key(key));
            }
        };
        flip();
        QCOMPARE(reported, QList<bool>{true});
        QVERIFY(toggle.isOn());
        QCOMPARE(toggle.onShare(), 1.0);
        flip();
        // The second flip adds false to the list. Comparing the whole list proves both the values
        // and that each flip reported once.
        QCOMPARE(reported, (QList<bool>{true, false}));
        QVERIFY(!toggle.isOn());
        // The click row is left out because it does not call setFocus() itself.
        if (key != 0)
            QVERIFY(toggle.hasFocus());

        // Set from outside: shown, not reported.
        toggle.setOn(true);
        QVERIFY(toggle.isOn());
        // Still the two entries from the flips, although setOn(true) changed the value.
        QCOMPARE(reported.size(), 2);
    }

    void offAndOnLookDifferent_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("full size") << 1.0;
        QTest::newRow("three quarters") << 0.75;
    }

    void offAndOnLookDifferent()
    {
        QFETCH(qreal, scale);
        const KitLook look = kit_looks::light();
        // An empty callback is allowed; this test changes the value through setOn() alone.
        UiSwitch toggle(false, {}, scale);
        toggle.setLook(look);
        toggle.resize(toggle.sizeHint());
        // The height stays 26 at both scales while the track inside it shrinks, so 0.75 makes the
        // drawing smaller but not the widget's height.
        QCOMPARE(toggle.height(), 26);
        QCOMPARE(toggle.trackBox().size(), UiSwitch::trackSize * scale);
        const QRectF track = toggle.trackBox();
        // Left of the centre sits the disc when off and the coloured track when on.
        const QPoint left =
            QPointF(track.left() + track.width() * 0.3, track.center().y()).toPoint();
        // grab() renders the widget without it being shown, so no window is needed here.
        const QImage off = toggle.grab().toImage();
        toggle.setOn(true);
        const QImage on = toggle.grab().toImage();
        QVERIFY(off != on);
        // The sample point is 30 % along the track. Off, the white disc covers it; on, the disc
        // has moved away and the accent shows.
        QCOMPARE(off.pixelColor(left), QColor(Qt::white));
        QCOMPARE(on.pixelColor(left), look.accent);
        // The same fills asked for directly, which also covers the off colour that the sampled
        // pixel cannot show.
        QCOMPARE(UiSwitch::trackFill(true, look.accent, look), look.accent);
        QCOMPARE(UiSwitch::trackFill(false, look.accent, look),
                 kit_look::withAlpha(look.muted, 0.35));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiSwitch)
#include "tst_ui_switch.moc"
