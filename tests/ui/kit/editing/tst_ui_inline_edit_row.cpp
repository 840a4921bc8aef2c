// The inline edit row: what its line shows, and where Escape goes while it is open or closed.
#include "editing/ui_inline_edit_row.h"
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the key presses of Escape that reach the widget it watches.
class EscapeSpy : public QObject
{
public:
    // Adds up over all widgets the spy is installed on, so one key press that passes two of them
    // counts twice.
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is checked first, because the cast to a key event is valid for key events only.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++seen;
        // False lets the event go on to its widget, so that watching does not change what is
        // tested.
        return false;
    }
};

// Counts the paints of the widget it watches.
class PaintSpy : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False again, since swallowing the paint would keep the row from being drawn.
        return false;
    }
};

using Inputs = UiInlineEditRow::Inputs;
using Indicator = UiInlineEditRow::Indicator;

} // namespace

// Checks the row on two levels. The line's look is computed by a static function from plain
// inputs, so line() tests it from a table without a window. The other tests build a real row in an
// active window and follow clicks, keys and repaints through it.
class TestUiInlineEditRow : public QObject
{
    Q_OBJECT

private:
    // A window holding one row with a line edit as its editor, the row's Escape counted by
    // taps, and an outer widget whose filter sees what travels on.
    struct Scene
    {
        // Held by value and parent of everything below through its layouts, so the raw pointers
        // own nothing and end with it.
        QWidget window;
        QWidget *outer = nullptr;
        UiInlineEditRow *row = nullptr;
        QLineEdit *field = nullptr;
        EscapeSpy spy;
        int taps = 0;
    };

    // The row is given its editor, value and state before the window is shown, so a test starts
    // from a settled row and not from a change in progress.
    void build(Scene &scene, bool expanded)
    {
        auto *column = new QVBoxLayout(&scene.window);
        scene.outer = new QWidget;
        column->addWidget(scene.outer);
        auto *inner = new QVBoxLayout(scene.outer);
        scene.row = new UiInlineEditRow(Icon::Clock, QStringLiteral("Effort"));
        scene.field = new QLineEdit;
        scene.row->setEditor(scene.field);
        scene.row->setValue(QStringLiteral("90 min"));
        scene.row->setExpanded(expanded);
        scene.row->setOnTap([&scene] { ++scene.taps; });
        inner->addWidget(scene.row);
        // The filters sit on two ancestors of the row. A key press that the row leaves unhandled
        // travels up through the parents and is seen there, while one the row takes never arrives.
        scene.outer->installEventFilter(&scene.spy);
        scene.window.installEventFilter(&scene.spy);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    }

private slots:
    void initTestCase() { kit_motion::setEnabled(false); }

    void line_data()
    {
        QTest::addColumn<Inputs>("input");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<bool>("clear");
        // The enum travels through the table as an int, so both sides are cast before they are
        // compared.
        QTest::addColumn<int>("indicator");
        QTest::addColumn<qreal>("opacity");

        // The placeholder is the same in all rows. The flags stand in the order expanded, editor,
        // clear, hovered.
        const auto in = [](QString value, bool expanded, bool editor, bool clear, bool hovered) {
            Inputs input;
            input.value = value;
            input.placeholder = QStringLiteral("Add");
            input.expanded = expanded;
            input.hasEditor = editor;
            input.hasClear = clear;
            input.hovered = hovered;
            return input;
        };
        // A clear action alone is not enough, since an empty row has nothing to clear. The arrow
        // is chosen because there is an editor, but stays invisible while the row is empty and not
        // hovered.
        QTest::newRow("empty: placeholder and no clear, even with onClear")
            << in("", false, true, true, false) << true << false << int(Indicator::ArrowDown)
            << 0.0;
        // Differs from the row above in its value alone, which brings out both the clear button
        // and the arrow.
        QTest::newRow("value with onClear offers the clear button")
            << in("3 h", false, true, true, false) << false << true << int(Indicator::ArrowDown)
            << 1.0;
        QTest::newRow("empty with editor shows its arrow on hover only")
            << in("", false, true, false, true) << true << false << int(Indicator::ArrowDown)
            << 1.0;
        QTest::newRow("expanded points up") << in("3 h", true, true, false, false) << false << false
                                            << int(Indicator::ArrowUp) << 1.0;
        // Here a value does not make the indicator visible, unlike in the rows with an editor: the
        // pencil waits for the pointer.
        QTest::newRow("without editor the pencil hides until hovered")
            << in("3 h", false, false, false, false) << false << false << int(Indicator::Pencil)
            << 0.0;
        QTest::newRow("without editor, hovered") << in("3 h", false, false, false, true) << false
                                                 << false << int(Indicator::Pencil) << 1.0;
        // Being expanded does not turn the pencil into an arrow when there is no editor, but it
        // does make it visible without hovering.
        QTest::newRow("without editor, expanded passed in")
            << in("", true, false, false, false) << true << false << int(Indicator::Pencil) << 1.0;
    }

    void line()
    {
        QFETCH(Inputs, input);
        QFETCH(bool, placeholder);
        QFETCH(bool, clear);
        QFETCH(int, indicator);
        QFETCH(qreal, opacity);
        const KitLook look = kit_looks::light();
        const auto parts = UiInlineEditRow::partsFor(input, look);
        QCOMPARE(parts.showPlaceholder, placeholder);
        // The placeholder takes the place of the value, so the two are never shown together.
        QCOMPARE(parts.shownValue, placeholder ? input.placeholder : input.value);
        QCOMPARE(parts.valueColour,
                 placeholder ? kit_look::withAlpha(look.muted, 0.75) : look.onSurface);
        QCOMPARE(parts.showClear, clear);
        QCOMPARE(int(parts.indicator), indicator);
        QCOMPARE(parts.indicatorOpacity, opacity);
        // Expanded is asked first and gives the stronger tint. Neither expanded nor hovered leaves
        // the row without a fill.
        QCOMPARE(parts.fill, input.expanded  ? kit_look::withAlpha(look.onSurface, 0.05)
                             : input.hovered ? kit_look::withAlpha(look.onSurface, 0.035)
                                             : QColor(Qt::transparent));
    }

    void escapeInAnExpandedEditorTapsOnceAndStops()
    {
        Scene scene;
        build(scene, true);
        QVERIFY(scene.field->isVisible());
        scene.field->setFocus();
        // Focus can arrive a little later than it is asked for, and the key below is meant for a
        // field that has it.
        QTRY_VERIFY(scene.field->hasFocus());
        QTest::keyClick(scene.field, Qt::Key_Escape);
        QCOMPARE(scene.taps, 1);
        // The row took the key for itself, so nothing further out, such as a dialog that closes on
        // Escape, would react as well.
        QCOMPARE(scene.spy.seen, 0);
        // Other keys go to the field as usual.
        QTest::keyClick(scene.field, Qt::Key_A);
        QCOMPARE(scene.field->text(), QStringLiteral("a"));
        QCOMPARE(scene.taps, 1);
    }

    void escapeInACollapsedRowTravelsOn()
    {
        Scene scene;
        build(scene, false);
        QVERIFY(!scene.row->editorArea()->isVisible());
        // The editor is hidden in a collapsed row, so the line is the part that can receive the
        // key.
        scene.row->line()->setFocus();
        QTRY_VERIFY(scene.row->line()->hasFocus());
        QTest::keyClick(scene.row->line(), Qt::Key_Escape);
        QCOMPARE(scene.taps, 0);
        // At least one and not exactly one, because the same spy watches both the outer widget and
        // the window and may see the press at each.
        QVERIFY(scene.spy.seen >= 1);
    }

    void clicksTapOrClear()
    {
        Scene scene;
        build(scene, false);
        int clears = 0;
        // Without this callback the row would offer no clear button, and clearButtonBox() would
        // give no place to click.
        scene.row->setOnClear([&] { ++clears; });
        QWidget *line = scene.row->line();
        // Near the left end, well away from the clear button.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(20, line->height() / 2));
        QCOMPARE(scene.taps, 1);
        QTest::mouseClick(line, Qt::LeftButton, {}, scene.row->clearButtonBox().center().toPoint());
        QCOMPARE(clears, 1);
        // Clearing must not also tap, or the row would open or close along with it.
        QCOMPARE(scene.taps, 1);
        // Enter on the focused line taps it, for keyboard users.
        line->setFocus();
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(scene.taps, 2);
    }

    void theEditorShowsOnlyWhileExpanded()
    {
        Scene scene;
        build(scene, false);
        // Taken while the row is closed, as the measure that the open row has to exceed.
        const int collapsed = scene.row->height();
        scene.row->setExpanded(true);
        QTRY_VERIFY(scene.row->editorArea()->isVisible());
        QTRY_VERIFY(scene.row->height() > collapsed);
        scene.row->setExpanded(false);
        QTRY_VERIFY(!scene.row->editorArea()->isVisible());
    }

    void settingWhatItShowsAgainPaintsNothing()
    {
        Scene scene;
        build(scene, false);
        // Sets the values that are repeated below, so that the second round changes nothing. The
        // value and the collapsed state already come from build().
        scene.row->setPlaceholder(QStringLiteral("Add"));
        scene.row->setValueColor(QColor(Qt::red));
        PaintSpy spy;
        scene.row->installEventFilter(&spy);
        // Lets the paints caused by the setup happen first, and the count is reset after them.
        // Otherwise they would be blamed on the repeated setters.
        QCoreApplication::processEvents();
        spy.paints = 0;
        scene.row->setValue(QStringLiteral("90 min"));
        scene.row->setPlaceholder(QStringLiteral("Add"));
        scene.row->setValueColor(QColor(Qt::red));
        scene.row->setExpanded(false);
        // A widget's update() only queues a paint, so the queue has to run before a count of zero
        // means anything.
        QCoreApplication::processEvents();
        QCOMPARE(spy.paints, 0);
        // The counterpart: a value that really differs must paint, which also shows that the spy
        // is able to see paints.
        scene.row->setValue(QStringLiteral("2 h"));
        QTRY_VERIFY(spy.paints > 0);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiInlineEditRow)
#include "tst_ui_inline_edit_row.moc"
