// What each segment shows when the optional lists are short or missing, and what taps report.
#include "kit_looks.h"
#include "selection/ui_segmented_track.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

namespace {
const QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
const QStringList labels{QStringLiteral("All"), QStringLiteral("Open"), QStringLiteral("Done")};
} // namespace

// The first three tests read the plain segment values from segmentsFor, while the last one drives
// a real widget with the mouse.
class TestUiSegmentedTrack : public QObject
{
    Q_OBJECT

private slots:
    void shortListsShowOnTheFirstSegmentsOnly()
    {
        const KitLook look = kit_looks::dark();
        // The lists are matched to the keys by index. One icon and two counts for three keys leave
        // the tail without them, and the selected "b" is segments[1].
        const auto segments = UiSegmentedTrack::segmentsFor(
            {keys, labels, QStringLiteral("b"), {Icon::Check}, {}, {QVariant(0), 7}}, look);
        QCOMPARE(segments.size(), 3);
        QVERIFY(segments[0].showIcon);
        QVERIFY(!segments[1].showIcon);
        QVERIFY(!segments[2].showIcon);
        // A count 0 is still shown; the third segment has none.
        QVERIFY(segments[0].showCount);
        // Zero has to be told apart from a missing count: QVariant(0) is a value and gives "0",
        // while index 2 lies past the end of the list.
        QCOMPARE(segments[0].countText, QStringLiteral("0"));
        QCOMPARE(segments[1].countText, QStringLiteral("7"));
        QVERIFY(!segments[2].showCount);
        QCOMPARE(segments[1].labelColour, look.accent);
        QCOMPARE(segments[1].countColour, look.accent);
        // An unselected count is the muted colour at 0.7 opacity, the selected one takes the full
        // accent.
        QCOMPARE(segments[0].countColour, kit_look::withAlpha(look.muted, 0.7));
        QCOMPARE(segments[1].fill, look.card);
        QCOMPARE(segments[1].border, look.accent);
        QCOMPARE(segments[0].fill, QColor(Qt::transparent));
    }

    void noCountsShowsNone()
    {
        const auto segments = UiSegmentedTrack::segmentsFor(
            {keys, labels, QStringLiteral("a"), {}, {}, {}}, kit_looks::light());
        for (const auto &s : segments) {
            QVERIFY(!s.showCount);
            QVERIFY(!s.showIcon);
        }
        // In the light look the selected segment is outlined with the divider colour, where the
        // dark look above uses the accent.
        QCOMPARE(segments[0].border, kit_looks::light().divider);
    }

    void iconColourOnlyForASelectedSegmentWithOne()
    {
        const KitLook look = kit_looks::light();
        const QList<Icon> icons{Icon::Check, Icon::Flag, Icon::Note};
        // One colour for three icons, so index 0 alone has its own.
        const QList<QColor> colours{Qt::red};
        const auto first =
            UiSegmentedTrack::segmentsFor({keys, labels, "a", icons, colours, {}}, look);
        QCOMPARE(first[0].iconColour, QColor(Qt::red));
        // Flag has an icon but is neither selected nor given a colour.
        QCOMPARE(first[1].iconColour, look.muted);
        // Selected, but the colour list is too short.
        const auto second =
            UiSegmentedTrack::segmentsFor({keys, labels, "b", icons, colours, {}}, look);
        QCOMPARE(second[1].iconColour, look.muted);
        // Red is still in the list for index 0, but "a" is no longer selected, so its icon goes
        // back to muted.
        QCOMPARE(second[0].iconColour, look.muted);
    }

    void tapsReportTheKeyAlsoWhenSelected()
    {
        // Declared before the track because the callback holds a reference to it.
        QStringList seen;
        UiSegmentedTrack track(keys, labels, QStringLiteral("b"),
                               [&](const QString &key) { seen.append(key); });
        // The boxes are read after the resize so that they fit the size the clicks land on.
        track.resize(track.sizeHint());
        const QList<QRectF> boxes = track.segmentBoxes();
        // "b" is already selected, and its tap has to be reported all the same.
        QTest::mouseClick(&track, Qt::LeftButton, {}, boxes[1].center().toPoint());
        QTest::mouseClick(&track, Qt::LeftButton, {}, boxes[2].center().toPoint());
        // The segment's empty edge reacts too.
        QTest::mouseClick(&track, Qt::LeftButton, {},
                          QPoint(int(boxes[0].left()) + 1, int(boxes[0].top())));
        // One entry for each click, in click order: the selected "b", then "c", then "a" from its
        // edge.
        QCOMPARE(seen, (QStringList{"b", "c", "a"}));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiSegmentedTrack)
#include "tst_ui_segmented_track.moc"
