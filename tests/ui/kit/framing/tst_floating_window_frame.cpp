// The floating window frame: its size rule, its veil and the header and grips that move and
// resize the card.
#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The note window's sides: 480 × 400 at least, the main window less 32 above 500 × 420, else
// 1040 × 760.
FloatingWindowFrame::Options noteFrameOptions()
{
    FloatingWindowFrame::Options options;
    // The four numbers are, in this order, the preferred size, the minimum, the threshold and the
    // fallback, as sizeRule() passes them to sizeAlong().
    options.width = {900, 480, 500, 1040};
    options.height = {700, 400, 420, 760};
    options.grips = FloatingWindowFrame::RightGrip | FloatingWindowFrame::BottomGrip |
                    FloatingWindowFrame::CornerGrip;
    return options;
}

// A shown window with an open frame in it, whose content is a header to drag by above empty space.
// The close callback captures this object, so it has to stay in place while the frame is open.
struct FramedWindow
{
    QWidget window;
    FloatingWindowFrame *frame = nullptr;
    QLabel *header = nullptr;
    bool closed = false;

    explicit FramedWindow(FloatingWindowFrame::Options options, QSize size = {1400, 1000})
    {
        // Switched off before anything is shown, so that the tests can read positions and sizes
        // directly after an action.
        kit_motion::setEnabled(false);
        window.resize(size);
        window.show();
        frame = new FloatingWindowFrame(options);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        header = new QLabel(QStringLiteral("Header"));
        // A known height, so that a press at (10, 10) lands inside the header.
        header->setFixedHeight(40);
        column->addWidget(header);
        column->addStretch();
        frame->setContent(content);
        frame->setDragHandle(header);
        // Comes last, when the content and the drag handle are in place. The frame has no parent
        // until it is opened into the window.
        FloatingWindowFrame::open(&window, frame, [this] { closed = true; });
    }
};

} // namespace

// Tests the frame from its size rule outwards: first the arithmetic along one side, then the veil
// around the card, then dragging and resizing by mouse. The mouse tests use the note window's
// options in a main window of 1400 × 1000, where the card starts at 900 × 700.
class TestFloatingWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void sizeRule_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("size");
        // The inbox's width: 980, into 640 … window − 32 above 700.
        QTest::newRow("wide window keeps default") << 1400 << 980 << 980 << 640 << 700 << 0 << 980;
        // One pixel above the threshold the limit applies: 701 − 32 = 669, which is less than the
        // wanted 980.
        QTest::newRow("just above threshold") << 701 << 980 << 980 << 640 << 700 << 0 << 669;
        // The narrowest window that still fits the wanted size: 1012 − 32 is exactly 980. One
        // pixel less, in the next row, costs the card one pixel.
        QTest::newRow("1012 wide") << 1012 << 980 << 980 << 640 << 700 << 0 << 980;
        QTest::newRow("1011 wide") << 1011 << 980 << 980 << 640 << 700 << 0 << 979;
        // The limit applies above the threshold and not at it, so the size jumps from 669 back to
        // 980 here. A fallback of 0 sets no cap.
        QTest::newRow("at threshold keeps default") << 700 << 980 << 980 << 640 << 700 << 0 << 980;
        // The note window's width with its stored size and the fallback of 1040.
        QTest::newRow("note below threshold caps at fallback")
            << 500 << 1200 << 900 << 480 << 500 << 1040 << 1040;
        QTest::newRow("note stored below minimum")
            << 1400 << 300 << 900 << 480 << 500 << 1040 << 480;
        // Bounds that cross: the minimum wins.
        QTest::newRow("501 wide: minimum wins") << 501 << 900 << 900 << 480 << 500 << 1040 << 480;
        // 511 − 32 = 479 is one short of the minimum of 480, so the card is wider than the window
        // less its margin.
        QTest::newRow("511 wide: minimum wins") << 511 << 900 << 900 << 480 << 500 << 1040 << 480;
        QTest::newRow("512 wide: room for the minimum")
            << 512 << 900 << 900 << 480 << 500 << 1040 << 480;
        // 600 − 32 = 568 lies between the minimum and the wanted 900, so the window decides.
        QTest::newRow("600 wide") << 600 << 900 << 900 << 480 << 500 << 1040 << 568;
    }

    void sizeRule()
    {
        QFETCH(int, window);
        QFETCH(int, wanted);
        QFETCH(int, preferred);
        QFETCH(int, minimum);
        QFETCH(int, threshold);
        QFETCH(int, fallback);
        QFETCH(int, size);
        // One side is computed at a time, and the same rule serves width and height.
        QCOMPARE(FloatingWindowFrame::sizeAlong(wanted, window,
                                                {preferred, minimum, threshold, fallback}),
                 size);
    }

    void veilFollowsTheTheme()
    {
        QCOMPARE(FloatingWindowFrame::veilOpacity(true), 0.35);
        QCOMPARE(FloatingWindowFrame::veilOpacity(false), 0.2);
    }

    void cardIsCentredAndTapsOnItStay()
    {
        FramedWindow framed(noteFrameOptions());
        const QRect card = framed.frame->cardRect();
        // The window leaves room for 1368 × 968, so the preferred size is used unchanged.
        QCOMPARE(card.size(), QSize(900, 700));
        QCOMPARE(card.center(), framed.frame->rect().center());
        QTest::mouseClick(framed.frame, Qt::LeftButton, {}, card.center());
        QVERIFY(!framed.closed);
        QCOMPARE(KitWindowStack::of(&framed.window)->depth(), 1);
    }

    void veilTapClosesOrAsks()
    {
        FramedWindow framed(noteFrameOptions());
        int asked = 0;
        // With a handler set, a tap on the veil goes to it and the frame stays open, so the owner
        // can decide whether to close.
        framed.frame->onVeilTapped = [&] { ++asked; };
        // The card starts at about (250, 150), so this point lies on the veil.
        QTest::mouseClick(framed.frame, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(asked, 1);
        QVERIFY(!framed.closed);
        // Without a handler the same tap closes the frame, which runs the close callback and takes
        // it off the stack.
        framed.frame->onVeilTapped = {};
        QTest::mouseClick(framed.frame, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(framed.closed);
        QCOMPARE(KitWindowStack::of(&framed.window)->depth(), 0);
    }

    void headerDragsWithoutBounds()
    {
        FramedWindow framed(noteFrameOptions());
        const QRect before = framed.frame->cardRect();
        QTest::mousePress(framed.header, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand to put the pointer far outside the window. The local position stays at the
        // point of the press, so the movement can only be read from the global one: from (10, 10)
        // to (-2000, 3000) is (-2010, 2990).
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10),
                         framed.header->mapToGlobal(QPointF(-2000, 3000)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(framed.header, &move);
        QTest::mouseRelease(framed.header, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(framed.frame->dragOffset(), QPoint(-2010, 2990));
        // The card follows by the full distance, although this takes it out of the window
        // altogether. The release does not move it back.
        QCOMPARE(framed.frame->cardRect().topLeft(), before.topLeft() + QPoint(-2010, 2990));
    }

    void gripsResizeWithinBounds()
    {
        FramedWindow framed(noteFrameOptions());
        auto *corner = framed.frame->findChild<QWidget *>(QStringLiteral("cornerGrip"));
        auto *right = framed.frame->findChild<QWidget *>(QStringLiteral("rightGrip"));
        QVERIFY(corner && right);
        // The grip lies within the card's edge and does not stick out over the veil, where a press
        // would count as a tap beside the card.
        QVERIFY(framed.frame->cardRect().contains(corner->geometry()));
        // Drags a grip by a distance given in pixels. As in the header test, the movement is
        // carried by the global position alone.
        const auto dragBy = [](QWidget *grip, QPoint delta) {
            QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 2));
            QMouseEvent move(QEvent::MouseMove, QPointF(2, 2),
                             grip->mapToGlobal(QPointF(2, 2) + delta), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
            QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(2, 2));
        };
        dragBy(corner, QPoint(50, -30));
        // Both sides follow the pointer one to one: 900 + 50 and 700 − 30.
        QCOMPARE(framed.frame->wantedSize(), QSize(950, 670));
        QCOMPARE(framed.frame->cardRect().size(), QSize(950, 670));
        // Only the width follows the right strip, and it stops at the main window less 32.
        dragBy(right, QPoint(5000, 5000));
        // The width stops at 1400 − 32 = 1368. The height stays at 670 although the pointer also
        // went 5000 down.
        QCOMPARE(framed.frame->wantedSize(), QSize(1368, 670));
        dragBy(corner, QPoint(-5000, -5000));
        // Far beyond the other end, both sides stop at their minimum.
        QCOMPARE(framed.frame->wantedSize(), QSize(480, 400));
    }

    void heightCanFollowContent()
    {
        FloatingWindowFrame::Options options;
        options.width = {560, 0, 400, 0};
        // The height has no preferred size and no minimum, since the content supplies it. The
        // window's 500 is above the threshold of 300, so the limit is 500 − 32 = 468.
        options.height = {0, 0, 300, 680};
        options.heightFollowsContent = true;
        FramedWindow framed(options, {1200, 500});
        const int asked = framed.frame->content()->sizeHint().height();
        // The content's own wish counts as long as it stays within the limit.
        QCOMPARE(framed.frame->cardRect().height(), std::min(asked, 468));
        framed.header->setFixedHeight(900);
        // The header alone now wants 900, so the card grows to the limit and stops there. The
        // layout reacts to the change in its own time, hence the waiting comparison.
        QTRY_COMPARE(framed.frame->cardRect().height(), 468);
    }
};

WEXO_WIDGET_TEST_MAIN(TestFloatingWindowFrame)
#include "tst_floating_window_frame.moc"
