/*
 * Drives dueNow with hand-built owners in Europe/Berlin and checks when a reminder or an overdue
 * digest falls due, then how reminderText words the mail. The owner, the instant and a predicate
 * telling which keys were already sent are all passed in, so no test here waits on a real clock.
 * The tests share no state: what was sent lives in the predicate, and a result's key is what a
 * later call asks it about.
 */
#include "outbox/reminder_mail.h"
#include "outbox/reminder_schedule.h"
#include "test_registry.h"

#include <QSet>
#include <QTest>

using namespace wexo::server;

namespace {

// Text that does not parse would become an invalid instant without a failure here, so the literals
// must be right.
QDateTime instantAt(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// Hour 7 is local time: 05:00 UTC in summer, 06:00 in winter. The reminder and digest switches
// keep their defaults, and the timing tests rely on reminders being on.
ReminderOwner berliner(const QList<ReminderTask> &tasks)
{
    ReminderOwner owner;
    owner.userId = QStringLiteral("u1");
    owner.email = QStringLiteral("ada@example.org");
    owner.language = QStringLiteral("de");
    owner.timeZone = QStringLiteral("Europe/Berlin");
    owner.hour = 7;
    owner.tasks = tasks;
    return owner;
}

// The lead counts calendar days back from the deadline's day: 0 is the day itself, nullopt asks
// for no reminder.
ReminderTask task(const char *deadline, std::optional<int> lead, const char *id = "n1")
{
    return ReminderTask{QString::fromLatin1(id),  QStringLiteral("w1"), QStringLiteral("Büro"),
                        QStringLiteral("Steuer"), instantAt(deadline),  lead};
}

const auto nothingSent = [](const QString &) { return false; };

} // namespace

class tst_reminder_schedule : public QObject
{
    Q_OBJECT

private slots:
    void reminderAtTheOwnersHour_data()
    {
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<int>("lead");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("due");
        // Summer time starts on 29 March 2026: 07:00 in Berlin is 05:00 UTC that day.
        QTest::newRow("day before DST start, a minute early")
            << "2026-03-30T10:00:00Z" << 1 << "2026-03-29T04:59:00Z" << false;
        QTest::newRow("day before DST start, at the hour")
            << "2026-03-30T10:00:00Z" << 1 << "2026-03-29T05:00:00Z" << true;
        // 21:59 UTC is 23:59 in Berlin, the last minute of the reminder's day; one minute later it
        // is the 30th there.
        QTest::newRow("late the same evening")
            << "2026-03-30T10:00:00Z" << 1 << "2026-03-29T21:59:00Z" << true;
        QTest::newRow("a day gone by is not caught up")
            << "2026-03-30T10:00:00Z" << 1 << "2026-03-29T22:00:00Z" << false;
        // Winter time from 25 October 2026: 07:00 is 06:00 UTC.
        QTest::newRow("DST end day, 06:30 local")
            << "2026-10-25T12:00:00Z" << 0 << "2026-10-25T05:30:00Z" << false;
        QTest::newRow("DST end day, 07:00 local")
            << "2026-10-25T12:00:00Z" << 0 << "2026-10-25T06:00:00Z" << true;
        // 23:30 UTC on the 10th is already the 11th in Berlin.
        QTest::newRow("deadline's day in the owner's zone")
            << "2026-05-10T23:30:00Z" << 0 << "2026-05-11T05:00:00Z" << true;
        // 05:00 UTC is 07:00 in Berlin, the right hour, but on the 10th, while the deadline falls
        // at 01:30 on the 11th.
        QTest::newRow("not the UTC day")
            << "2026-05-10T23:30:00Z" << 0 << "2026-05-10T05:00:00Z" << false;
        QTest::newRow("a week ahead")
            << "2026-06-08T09:00:00Z" << 7 << "2026-06-01T05:00:00Z" << true;
    }
    void reminderAtTheOwnersHour()
    {
        QFETCH(QString, deadline);
        QFETCH(int, lead);
        QFETCH(QString, now);
        QFETCH(bool, due);
        const ReminderOwner owner = berliner({task(deadline.toLatin1().constData(), lead)});
        const OwnerSchedule schedule =
            dueNow(owner, instantAt(now.toLatin1().constData()), nothingSent);
        QCOMPARE(schedule.reminders.size(), due ? 1 : 0);
        // In the row of 11 May the deadline has already passed, yet no digest may come, as
        // berliner() asks for none.
        QVERIFY(!schedule.digest);
    }

    void noReminderWithoutLeadOrWhenSwitchedOff()
    {
        // 06:00 UTC is 08:00 in Berlin on the deadline's own day, so time alone cannot explain the
        // empty list.
        ReminderOwner owner = berliner({task("2026-03-30T10:00:00Z", std::nullopt)});
        QVERIFY(dueNow(owner, instantAt("2026-03-30T06:00:00Z"), nothingSent).reminders.isEmpty());
        owner.tasks = {task("2026-03-30T10:00:00Z", 0)};
        owner.reminders = false;
        QVERIFY(dueNow(owner, instantAt("2026-03-30T06:00:00Z"), nothingSent).reminders.isEmpty());
    }

    void onceForEachDeadlineAndLead()
    {
        QSet<QString> sent;
        // Captures by reference, so a key inserted later is seen by the next call.
        const auto before = [&](const QString &key) { return sent.contains(key); };
        ReminderOwner owner = berliner({task("2026-04-02T10:00:00Z", 1)});
        const QDateTime now = instantAt("2026-04-01T06:00:00Z");
        const OwnerSchedule first = dueNow(owner, now, before);
        QCOMPARE(first.reminders.size(), 1);
        sent.insert(first.reminders.first().key);
        QVERIFY(dueNow(owner, now.addSecs(60), before).reminders.isEmpty());
        // A moved deadline, or another lead, is a new reminder.
        owner.tasks = {task("2026-04-02T15:00:00Z", 1)};
        // Day and lead are as before, just the time moves from 10:00 to 15:00, so the key has to
        // tell instants apart, not days.
        QCOMPARE(dueNow(owner, now, before).reminders.size(), 1);
        owner.tasks = {task("2026-04-01T15:00:00Z", 0)};
        QCOMPARE(dueNow(owner, now, before).reminders.size(), 1);
    }

    void digestOnlyWhenSomethingIsOverdue()
    {
        // No task in this test has a lead, so the digest cannot depend on one.
        ReminderOwner owner = berliner({task("2026-04-10T10:00:00Z", std::nullopt)});
        owner.digest = true;
        const QDateTime now = instantAt("2026-04-05T05:00:00Z");
        QVERIFY(!dueNow(owner, now, nothingSent).digest);
        owner.tasks.append(task("2026-04-03T10:00:00Z", std::nullopt, "late"));
        owner.tasks.append(task("2026-04-01T10:00:00Z", std::nullopt, "later"));
        const std::optional<DueDigest> digest = dueNow(owner, now, nothingSent).digest;
        QVERIFY(digest);
        QCOMPARE(digest->overdue.size(), 2);
        // Appended last but due first, 1 April before 3 April: the oldest deadline leads the list.
        QCOMPARE(digest->overdue.first().nodeId, QStringLiteral("later"));
        // 06:59 in Berlin: the digest waits for the owner's hour too.
        QVERIFY(!dueNow(owner, now.addSecs(-60), nothingSent).digest);
        QVERIFY(!dueNow(owner, now, [&](const QString &key) { return key == digest->key; }).digest);
        owner.digest = false;
        QVERIFY(!dueNow(owner, now, nothingSent).digest);
    }

    void mailsNameTaskDeadlineAndWorkspace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::newRow("de") << "de"
                            << QStringLiteral("Erinnerung: „Steuer“ ist am 2. April 2026 fällig")
                            << QStringLiteral(
                                   "Aufgabe: Steuer\nFrist: 2. April 2026\nArbeitsbereich: Büro\n");
        QTest::newRow("en") << "en" << QStringLiteral("Reminder: \"Steuer\" is due on 2 April 2026")
                            << QStringLiteral(
                                   "Task: Steuer\nDeadline: 2 April 2026\nWorkspace: Büro\n");
    }
    void mailsNameTaskDeadlineAndWorkspace()
    {
        QFETCH(QString, language);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        const ReminderOwner owner = berliner({task("2026-04-02T10:00:00Z", 1)});
        const OwnerSchedule due = dueNow(owner, instantAt("2026-04-01T06:00:00Z"), nothingSent);
        QCOMPARE(due.reminders.size(), 1);
        // The language is an argument, so the English row works although the owner's own language
        // is German; title and workspace name stay untranslated.
        const ReminderText mail = reminderText(language, due.reminders.first());
        QCOMPARE(mail.subject, subject);
        QCOMPARE(mail.text, text);
    }
};

WEXO_TEST_GUILESS_MAIN(tst_reminder_schedule)
#include "tst_reminder_schedule.moc"
