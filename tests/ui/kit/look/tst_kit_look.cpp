// The colours the controls take from the appearance, and the one switch of their motion.
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Pins the colours a KitLook derives, the way its sizes follow textScale, and how a KitTween
// reaches its target with motion off and on. Colours and sizes are plain values read from a look,
// while the moving tween needs a running event loop. Motion is switched through kit_motion and not
// on the tween, so the order of setEnabled() and setTarget() matters.
class TestKitLook : public QObject
{
    Q_OBJECT

private slots:
    void derivedColoursOfTheDefaultPrimary()
    {
        const KitLook light = kit_looks::light();
        QCOMPARE(light.accent, kit_look::argb(0xFF0284C7));
        QCOMPARE(light.goal, kit_look::argb(0xFF1C5FAD));
        QCOMPARE(light.secondaryText(), kit_look::argb(0xFF64748B));
        const KitLook dark = kit_looks::dark();
        QCOMPARE(dark.accent, kit_look::argb(0xFF21B0F9));
        QCOMPARE(dark.primary, kit_look::argb(0xFF0284C7));
        QCOMPARE(dark.track(), kit_look::argb(0xFF1E2234));
        QCOMPARE(dark.border(), kit_look::argb(0xFF26293D));
        // The arguments are dark, German and grayscale, in that order.
        const KitLook mono = kit_looks::look(true, false, true);
        QCOMPARE(mono.accent, kit_look::argb(0xFFE2E8F0));
        QCOMPARE(mono.warning, kit_look::argb(0xFF94A3B8));
    }

    void fontsFollowTheTextScale()
    {
        KitLook look = kit_looks::light();
        look.textScale = 1.4;
        QCOMPARE(look.font(10, 600).pixelSize(), 14);
        QCOMPARE(look.font(10, 600).weight(), QFont::DemiBold);
        // Halves round up, and no size vanishes.
        look.textScale = 1.5;
        // 13 x 1.5 is 19.5 and goes up to 20. Below, 0.2 x 1.5 is 0.3, which would round to 0 but
        // is held at 1.
        QCOMPARE(look.scaled(13), 20);
        QCOMPARE(look.scaledPx(13), QStringLiteral("20"));
        QCOMPARE(look.scaled(0.2), 1);
        look.textScale = 1.35;
        // 13 x 1.35 is 17.55, giving 18; 10 x 1.35 is 13.5, giving 14.
        QCOMPARE(look.scaled(13), 18);
        QCOMPARE(look.scaled(10), 14);
        QCOMPARE(kit_look::scaled(11, 0.8), 9);
    }

    void withoutMotionATweenJumps()
    {
        int steps = 0;
        kit_motion::setEnabled(false);
        KitTween tween(
            0, kit_motion::frameMs, [&] { ++steps; }, nullptr);
        // With motion off the value arrives inside this call, with one step callback, so nothing
        // has to be waited for.
        tween.setTarget(1);
        QCOMPARE(tween.value(), 1.0);
        QCOMPARE(steps, 1);
        // Setting the target it already has is no change and must not call back again.
        tween.setTarget(1);
        QCOMPARE(steps, 1);

        kit_motion::setEnabled(true);
        tween.setTarget(0);
        QCOMPARE(tween.target(), 0.0);
        // Now the target changes at once but the value follows over time; QTRY_COMPARE keeps the
        // event loop running until it arrives. The counter stood at 1 before, so a larger number
        // shows that steps were reported.
        QTRY_COMPARE(tween.value(), 0.0);
        QVERIFY(steps > 1);
    }
};

WEXO_WIDGET_TEST_MAIN(TestKitLook)
#include "tst_kit_look.moc"
