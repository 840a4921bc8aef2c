// The kit's date picker: its month grid and keys, and the picker as a window inside the asking
// widget's window (German Monday first, the selectable range, its two answers).
#include "dates/date_picker.h"
#include "dates/ui_date_picker.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

// Exercises the calendar's date arithmetic through plain functions and then the whole picker
// inside a shown window. The two table-driven arithmetic tests need no widget, while the later
// ones open a picker, drive it with simulated clicks and keys, and collect what its callback
// receives in a list. That list is the common thread of the window tests: an answer is a day, a
// cancel is an empty optional, and its size shows whether the callback ran too early or twice. The
// window must be active before a picker opens, because the checks depend on keyboard focus.
class TestDatePicker : public QObject
{
    Q_OBJECT

private:
    // Looks the picker up among the descendants of the window, so it also proves that the picker
    // was built inside it. Gives null when there is none, and the last match when there are
    // several.
    static UiDatePicker *openPicker(QWidget &window)
    {
        const QList<UiDatePicker *> pickers = window.findChildren<UiDatePicker *>();
        return pickers.isEmpty() ? nullptr : pickers.last();
    }

private slots:
    void monthCells_data()
    {
        // Qt Test runs monthCells() once per row below, and QFETCH there finds each value by the
        // column name given here.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("lead"); // blank cells before the 1st
        // March 2026 begins on a Sunday.
        QTest::newRow("Monday first, month on a Sunday") << QDate(2026, 3, 15) << 1 << 6;
        // 1 March 2026 is a Sunday, so with Sunday first it takes cell 0, while with Monday first
        // it is the seventh day of the week and leaves six blanks.
        QTest::newRow("Sunday first, month on a Sunday") << QDate(2026, 3, 15) << 0 << 0;
        // June 2026 begins on a Monday.
        QTest::newRow("Monday first, month on a Monday") << QDate(2026, 6, 1) << 1 << 0;
        QTest::newRow("Sunday first, month on a Monday") << QDate(2026, 6, 1) << 0 << 1;
    }

    void monthCells()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstDay);
        QFETCH(int, lead);
        const QList<QDate> cells = ui_date_picker::monthCells(month, firstDay);
        // The grid is six weeks of seven days whatever the month. Five weeks would be too few: six
        // blanks and 31 days already need 37 cells.
        QCOMPARE(cells.size(), 42);
        for (int i = 0; i < lead; ++i)
            QVERIFY(!cells.at(i).isValid());
        // The 1st stands at index lead, so the last day stands at lead + days - 1. For March with
        // Monday first that is cell 6 and cell 36.
        QCOMPARE(cells.at(lead), QDate(month.year(), month.month(), 1));
        const int days = month.daysInMonth();
        QCOMPARE(cells.at(lead + days - 1), QDate(month.year(), month.month(), days));
        // With the leading blanks and both ends checked above, an exact count of valid dates also
        // rules out stray dates after the month's end.
        QCOMPARE(
            std::count_if(cells.begin(), cells.end(), [](const QDate &d) { return d.isValid(); }),
            days);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("right, a day on")
            << int(Qt::Key_Right) << QDate(2026, 3, 31) << QDate(2026, 4, 1);
        // Seven days before 5 March crosses into February, which has 28 days in 2026, and so gives
        // the 26th.
        QTest::newRow("up, a week back")
            << int(Qt::Key_Up) << QDate(2026, 3, 5) << QDate(2026, 2, 26);
        QTest::newRow("page down keeps the day")
            << int(Qt::Key_PageDown) << QDate(2026, 3, 20) << QDate(2026, 4, 20);
        // February 2026 has no 31st, so the day shrinks to the month's last one instead of
        // spilling into March.
        QTest::newRow("page up to a shorter month")
            << int(Qt::Key_PageUp) << QDate(2026, 3, 31) << QDate(2026, 2, 28);
        QTest::newRow("left stops at the first day")
            << int(Qt::Key_Left) << QDate(2026, 1, 1) << QDate(2026, 1, 1);
        // A week after 28 December would be 4 January 2027, beyond the range end passed in keys(),
        // so the step lands on the end itself rather than staying put.
        QTest::newRow("down stops at the last day")
            << int(Qt::Key_Down) << QDate(2026, 12, 28) << QDate(2026, 12, 31);
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(ui_date_picker::stepped(from, key, QDate(2026, 1, 1), QDate(2026, 12, 31)), to);
        // A key that moves no date gives an empty result, which is different from a step that ends
        // on the same day, as Left on 1 January does.
        QVERIFY(!ui_date_picker::stepped(from, Qt::Key_A, QDate(), QDate()));
    }

    void answers_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("accept");
        QTest::newRow("German, picked") << true << true;
        QTest::newRow("English, cancelled") << false << false;
    }

    void answers()
    {
        QFETCH(bool, german);
        QFETCH(bool, accept);
        QWidget window;
        auto *field = new QPushButton(QStringLiteral("Date"), &window);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // Counted before the picker opens, so that an unchanged count afterwards shows that no new
        // top-level window was made.
        const int windows = QApplication::topLevelWidgets().size();
        // A list rather than a single value, so that a missing, early or repeated answer shows up
        // in its size.
        QList<std::optional<QDate>> answers;
        CalendarDatePicker picker;
        const DatePickRequest request{QDate(2026, 3, 1), QDate(2021, 3, 11), QDate(2036, 3, 7),
                                      Translator(german)};
        picker.pickDate(field, request, [&](std::optional<QDate> day) { answers.append(day); });

        // Inside the window, not one of its own.
        UiDatePicker *shown = openPicker(window);
        QVERIFY(shown);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QVERIFY(qobject_cast<KitWindowLayer *>(shown->parentWidget()));
        // The picker itself takes the focus when it opens, which lets the key presses below go
        // straight to it.
        QCOMPARE(QApplication::focusWidget(), shown);
        QCOMPARE(shown->weekdayLabels().first(),
                 german ? QStringLiteral("M") : QStringLiteral("S"));
        QCOMPARE(shown->monthTitle(),
                 german ? QStringLiteral("März 2026") : QStringLiteral("March 2026"));
        QCOMPARE(shown->chosen(), request.initial);
        QCOMPARE(shown->cancelButton()->text(),
                 german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));

        // A click chooses, the keys move on; only OK (or Enter) answers.
        QTest::mouseClick(shown, Qt::LeftButton, {},
                          shown->dayBox(QDate(2026, 3, 20)).center().toPoint());
        QCOMPARE(shown->chosen(), QDate(2026, 3, 20));
        QTest::keyClick(shown, Qt::Key_PageDown);
        QCOMPARE(shown->monthTitle(),
                 german ? QStringLiteral("April 2026") : QStringLiteral("April 2026"));
        // Page Down went from 20 March to 20 April, so one day to the right is the 21st.
        QTest::keyClick(shown, Qt::Key_Right);
        QCOMPARE(shown->chosen(), QDate(2026, 4, 21));
        QVERIFY(answers.isEmpty());
        // Both data rows make the same moves, so the cancelled one also shows that a changed
        // choice is not reported.
        QTest::mouseClick(accept ? shown->okButton() : shown->cancelButton(), Qt::LeftButton);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first(),
                 accept ? std::optional<QDate>(QDate(2026, 4, 21)) : std::optional<QDate>());
        QVERIFY(!KitWindowStack::of(&window)->isOpen());
        // Closing hands the focus back to the button that asked, which held it before the picker
        // opened.
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void keyboardAnswers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("picked");
        QTest::newRow("Enter picks the chosen day") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false;
    }

    void keyboardAnswers()
    {
        QFETCH(int, key);
        QFETCH(bool, picked);
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<std::optional<QDate>> answers;
        // A stored day before the range opens on the first day that can be picked.
        CalendarDatePicker().pickDate(
            &window,
            {QDate(2020, 5, 5), QDate(2026, 2, 10), QDate(2027, 2, 10), Translator::german()},
            [&](std::optional<QDate> day) { answers.append(day); });
        UiDatePicker *shown = openPicker(window);
        QCOMPARE(shown->chosen(), QDate(2026, 2, 10));
        // Moves from 10 to 17 February, so Enter must report the moved day and Escape must report
        // none although the choice changed.
        QTest::keyClick(shown, Qt::Key_Down);
        // Sent to whichever widget holds the focus, as a real key press would be, and not to the
        // picker directly.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first(),
                 picked ? std::optional<QDate>(QDate(2026, 2, 17)) : std::optional<QDate>());
    }

    void barrierClickCancels()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<std::optional<QDate>> answers;
        // The CalendarDatePicker is a temporary that is gone after this statement, so the open
        // window has to work and answer without it. Both ends of the range are left as null dates
        // here.
        CalendarDatePicker().pickDate(&window, {QDate(2026, 3, 1), {}, {}, Translator::english()},
                                      [&](std::optional<QDate> day) { answers.append(day); });
        KitWindowLayer *layer = KitWindowStack::of(&window)->layer();
        QVERIFY(layer);
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        // Compares the whole list, so a click beside the picker must answer exactly once and with
        // no day.
        QCOMPARE(answers, QList<std::optional<QDate>>{std::nullopt});
    }
};

WEXO_WIDGET_TEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
