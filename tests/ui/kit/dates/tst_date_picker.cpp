// The calendar picker: German with Monday first, the selectable range, and its two answers.
#include "dates/date_picker.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class TestDatePicker : public QObject
{
    Q_OBJECT

private:
    static QDialog *openDialog(QWidget &parent)
    {
        const QList<QDialog *> dialogs = parent.findChildren<QDialog *>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

private slots:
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
        QWidget parent;
        parent.show();
        QList<std::optional<QDate>> answers;
        CalendarDatePicker picker;
        const DatePickRequest request{QDate(2026, 3, 1), QDate(2021, 3, 11), QDate(2036, 3, 7),
                                      german};
        picker.pickDate(&parent, request, [&](std::optional<QDate> day) { answers.append(day); });
        QDialog *dialog = openDialog(parent);
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>();
        QCOMPARE(calendar->firstDayOfWeek(), german ? Qt::Monday : Qt::Sunday);
        QCOMPARE(calendar->minimumDate(), request.first);
        QCOMPARE(calendar->maximumDate(), request.last);
        QCOMPARE(calendar->selectedDate(), request.initial);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(),
                 german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
        calendar->setSelectedDate(QDate(2026, 3, 20));
        QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first(),
                 accept ? std::optional<QDate>(QDate(2026, 3, 20)) : std::optional<QDate>());
    }
};

WEXO_WIDGET_TEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
