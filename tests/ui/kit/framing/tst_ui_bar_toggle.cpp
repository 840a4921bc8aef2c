// The bar toggle's colours, count and switch, active and not.
#include "framing/ui_bar_toggle.h"
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the toggle from three sides: the colours and flags that partsFor derives from plain
// inputs, the live widget's switch and click, and the width and picture it shows after its state
// has changed and come back. Slots with a _data partner run once per row of it. The widgets are
// never shown, so a test that clicks or grabs sizes its toggle first. Motion is switched off once
// before all tests, and the check of activeShare relies on that.
class TestUiBarToggle : public QObject
{
    Q_OBJECT

private slots:
    // With motion on, activeShare could still be on its way from 0 to 1 when it is read straight
    // after setActive.
    void initTestCase() { kit_motion::setEnabled(false); }

    void parts_data()
    {
        QTest::addColumn<bool>("active");
        // A missing count and a count of 0 are different inputs, and both must hide the number, so
        // the column holds an optional and not a plain int.
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<bool>("showCount");
        QTest::newRow("no count") << true << std::optional<int>() << false;
        QTest::newRow("count 0") << false << std::optional<int>(0) << false;
        QTest::newRow("count 5") << false << std::optional<int>(5) << true;
    }

    void parts()
    {
        QFETCH(bool, active);
        QFETCH(std::optional<int>, count);
        QFETCH(bool, showCount);
        const KitLook look = kit_looks::light();
        const QColor colour(Qt::darkGreen);
        const auto parts = UiBarToggle::partsFor(active, colour, count, look);
        QCOMPARE(parts.showCount, showCount);
        QCOMPARE(parts.foreground, active ? colour : look.muted);
        // The two states differ in strength as well as in colour: the active row expects the
        // toggle's colour at 0.1, the inactive rows the look's muted colour at 0.09.
        QCOMPARE(parts.background,
                 active ? kit_look::withAlpha(colour, 0.1) : kit_look::withAlpha(look.muted, 0.09));
        QCOMPARE(parts.label, active ? colour : look.onSurface);
        QCOMPARE(parts.labelWeight, active ? 600 : 500);
        QCOMPARE(parts.discRight, active);
        // Compared in every row, also where the number is hidden: "no count" still expects the
        // toggle's own colour here.
        QCOMPARE(parts.count, active ? colour : kit_look::withAlpha(look.muted, 0.8));
    }

    // Sets the state from code first and clicks afterwards, with one counter running over both.
    void switchingSlidesTheDisc()
    {
        int taps = 0;
        UiBarToggle toggle(
            Icon::Bolt, QStringLiteral("Focus"), {.showSwitch = true}, Qt::darkGreen,
            [&] { ++taps; }, std::nullopt, QStringLiteral("Only focus"));
        QCOMPARE(toggle.activeShare(), 0.0);
        toggle.setActive(true);
        QCOMPARE(toggle.activeShare(), 1.0);
        // The toggle is in no layout and never shown, so it gets its size by hand; mouseClick aims
        // at the middle of that size.
        toggle.resize(toggle.sizeHint());
        QTest::mouseClick(&toggle, Qt::LeftButton);
        // Exactly one tap also shows that the earlier setActive did not run the callback: it
        // belongs to the user's click.
        QCOMPARE(taps, 1);
        QCOMPARE(toggle.toolTip(), QStringLiteral("Only focus"));
    }

    void theWidthFollowsTheCountsDigitsAndTheTextSize()
    {
        // The widths are kept between changes: a kept width must never outlive its text or font.
        UiBarToggle toggle(
            Icon::CheckCircle, QStringLiteral("Done"), BarToggleInputs{}, Qt::darkGreen, [] {}, 9);
        // Set before the first measurement, so that the last comparison, under this same look, has
        // the same text scale as its reference.
        toggle.setLook(kit_looks::light());
        const int nine = toggle.sizeHint().width();
        toggle.setCount(10);
        const int ten = toggle.sizeHint().width();
        QVERIFY(ten > nine);
        toggle.setCount(11);
        // 10 and 11 both have two digits, so the width must stay put; a toggle that resized here
        // would shift its neighbours with each count.
        QCOMPARE(toggle.sizeHint().width(), ten);
        toggle.setCount(9);
        QCOMPARE(toggle.sizeHint().width(), nine);
        toggle.setCount(std::nullopt);
        QVERIFY(toggle.sizeHint().width() < nine);
        // Back to 9 before the look changes, so that the text scale is the only difference from
        // the reference width.
        toggle.setCount(9);
        KitLook larger = kit_looks::light();
        larger.textScale = 1.5;
        toggle.setLook(larger);
        QVERIFY(toggle.sizeHint().width() > nine);
        toggle.setLook(kit_looks::light());
        // A width kept from the scale of 1.5 would show up here.
        QCOMPARE(toggle.sizeHint().width(), nine);
    }

    void aStateShownAgainLooksAsAFreshToggle_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("count up and back") << "count";
        QTest::newRow("active and back") << "active";
        QTest::newRow("another look") << "look";
    }

    // Each row makes one change and takes it back, then compares the toggle with its own first
    // picture and with a toggle that never had another state.
    void aStateShownAgainLooksAsAFreshToggle()
    {
        // An undo and its redo move the completed count back and forth: the toggle keeps the
        // pictures it painted, and must never show one for another state.
        QFETCH(QString, change);
        // The fixed 120 by 32 keeps all pictures the same size, whatever width the count asks for;
        // otherwise an image comparison could fail on size alone.
        const auto make = [](std::optional<int> count, const KitLook &look) {
            auto toggle = std::make_unique<UiBarToggle>(
                Icon::CheckCircle, QStringLiteral("Done"), BarToggleInputs{}, Qt::darkGreen, [] {},
                count);
            toggle->setLook(look);
            toggle->resize(120, 32);
            return toggle;
        };
        const auto picture = [](UiBarToggle &toggle) { return toggle.grab().toImage(); };
        const std::unique_ptr<UiBarToggle> toggle = make(10, kit_looks::light());
        const QImage first = picture(*toggle);
        if (change == QLatin1String("count")) {
            toggle->setCount(11);
            // The state in between is compared as well: a toggle that ignored setCount would pass
            // the final checks without ever having changed.
            QCOMPARE(picture(*toggle), picture(*make(11, kit_looks::light())));
            toggle->setCount(10);
        } else if (change == QLatin1String("active")) {
            toggle->setActive(true);
            QVERIFY(picture(*toggle) != first);
            toggle->setActive(false);
        } else {
            toggle->setLook(kit_looks::dark());
            QCOMPARE(picture(*toggle), picture(*make(10, kit_looks::dark())));
            toggle->setLook(kit_looks::light());
        }
        QCOMPARE(picture(*toggle), first);
        QCOMPARE(picture(*toggle), picture(*make(10, kit_looks::light())));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiBarToggle)
#include "tst_ui_bar_toggle.moc"
