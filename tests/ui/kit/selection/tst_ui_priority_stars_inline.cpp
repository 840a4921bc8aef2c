// Which stars are filled and what a tap on each reports.
#include "kit_looks.h"
#include "selection/ui_priority_stars_inline.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the star row twice over: the pure functions for the tap result and the star colours, and
// a real widget that is clicked. Stars are numbered from 1 and 0 means none, so a tap reports the
// star's own number unless that star is already the current value, which clears it.
class TestUiPriorityStarsInline : public QObject
{
    Q_OBJECT

private slots:
    void taps_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("star");
        QTest::addColumn<int>("reported");
        QTest::newRow("the highest filled star clears") << 2 << 2 << 0;
        // Tapping star 1 at value 2 goes down to 1; only the topmost filled star clears.
        QTest::newRow("a lower star lowers") << 2 << 1 << 1;
        QTest::newRow("a higher star raises") << 2 << 3 << 3;
        QTest::newRow("from none") << 0 << 1 << 1;
    }

    void taps()
    {
        QFETCH(int, value);
        QFETCH(int, star);
        QFETCH(int, reported);
        QCOMPARE(UiPriorityStarsInline::tapResult(value, star), reported);

        QList<int> seen;
        UiPriorityStarsInline stars(value, [&](int n) { seen.append(n); });
        // The widget is never shown, so it gets its size by hand before a star's box is used as
        // click target.
        stars.resize(stars.sizeHint());
        QTest::mouseClick(&stars, Qt::LeftButton, {}, stars.starBox(star).center().toPoint());
        // Compares the whole list, so a tap that reported twice or not at all would fail as well.
        QCOMPARE(seen, QList<int>{reported});
    }

    void filled_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<bool>>("filled");
        QTest::newRow("0: all outlined") << 0 << QList<bool>{false, false, false};
        QTest::newRow("2") << 2 << QList<bool>{true, true, false};
        QTest::newRow("3") << 3 << QList<bool>{true, true, true};
    }

    void filled()
    {
        QFETCH(int, value);
        QFETCH(QList<bool>, filled);
        const KitLook look = kit_looks::light();
        const auto stars = UiPriorityStarsInline::starsFor(value, look);
        // The index counts from 0 and the value from 1: at value 2 the indexes 0 and 1 are filled
        // and 2 is an outline in half transparent muted.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stars[i].filled, filled[i]);
            QCOMPARE(stars[i].colour,
                     filled[i] ? look.warning : kit_look::withAlpha(look.muted, 0.5));
        }
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiPriorityStarsInline)
#include "tst_ui_priority_stars_inline.moc"
