/*
 * Checks the German and English labels for a reminder set a number of days ahead, with one table
 * row per case and both languages compared in each.
 */
#include "test_registry.h"
#include "time/reminder_utils.h"

#include <QTest>

using Days = std::optional<int>;

class TestReminderUtils : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        QTest::addColumn<Days>("days");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // No value and zero differ: an empty optional means no reminder, 0 means the day itself.
        QTest::newRow("none") << Days() << "Keine"
                              << "None";
        QTest::newRow("same day") << Days(0) << "Am Tag"
                                  << "On the day";
        QTest::newRow("one day") << Days(1) << "1 Tag vorher"
                                 << "1 day before";
        QTest::newRow("two days") << Days(2) << "2 Tage vorher"
                                  << "2 days before";
        // Seven days are worded as one week, but 14 stay "14 days", so whole weeks are not
        // converted in general.
        QTest::newRow("one week") << Days(7) << "1 Woche vorher"
                                  << "1 week before";
        QTest::newRow("fourteen") << Days(14) << "14 Tage vorher"
                                  << "14 days before";
    }
    void labels()
    {
        QFETCH(Days, days);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // The flag selects the language: true gives German, false English.
        QCOMPARE(reminder_utils::reminderLabel(days, true), german);
        QCOMPARE(reminder_utils::reminderLabel(days, false), english);
    }
};

WEXO_TEST_GUILESS_MAIN(TestReminderUtils)
#include "tst_reminder_utils.moc"
