/*
 * Checks how texts and JSON values become instants and how instants are written back as UTC with
 * milliseconds. Each test builds a ScopedClock first, because its zone decides what a text without
 * an offset means. Results are compared in their UTC form, and an empty expected text stands for
 * an absent result.
 */
#include "domain_clock.h"
#include "instants.h"
#include "scoped_clock.h"

#include <QJsonArray>
#include <QTest>

class TestInstants : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QString>("expectedUtc"); // empty: absent

        const QByteArray berlin("Europe/Berlin");
        const QByteArray newYork("America/New_York");
        QTest::newRow("Z with milliseconds")
            << "2025-03-05T10:00:00.123Z" << berlin << "2025-03-05T10:00:00.123Z";
        QTest::newRow("microseconds cut to milliseconds")
            << "2025-03-05T10:00:00.123987Z" << berlin << "2025-03-05T10:00:00.123Z";
        QTest::newRow("one fraction digit")
            << "2025-03-05T10:00:00.5Z" << berlin << "2025-03-05T10:00:00.500Z";
        // A blank may replace the T, and the offset may leave out its minutes.
        QTest::newRow("blank and hour-only offset")
            << "2025-03-05 10:00:00+00" << berlin << "2025-03-05T10:00:00.000Z";
        // The offset in the text wins over the local zone: 10:00 less 5:30 is 04:30 UTC, whatever
        // New York's own offset is.
        QTest::newRow("offset with colon")
            << "2025-03-05T10:00:00+05:30" << newYork << "2025-03-05T04:30:00.000Z";
        QTest::newRow("negative offset without colon")
            << "2025-03-05T10:00:00-0130" << berlin << "2025-03-05T11:30:00.000Z";
        // The same text gives two instants in this row and the next: Berlin is one hour ahead of
        // UTC in March and New York five behind, so 10:00 is 09:00 or 15:00 UTC.
        QTest::newRow("no zone is local, berlin")
            << "2025-03-05T10:00:00" << berlin << "2025-03-05T09:00:00.000Z";
        QTest::newRow("no zone is local, new york")
            << "2025-03-05T10:00:00" << newYork << "2025-03-05T15:00:00.000Z";
        // Summer time puts Berlin two hours ahead. Seconds may be missing.
        QTest::newRow("no zone in summer time")
            << "2025-07-01T12:00" << berlin << "2025-07-01T10:00:00.000Z";
        // Clocks in Berlin go from 02:00 to 03:00 that night, so 02:30 does not exist. It is read
        // as 03:30 at two hours ahead, which is 01:30 UTC.
        QTest::newRow("skipped local hour moves forward")
            << "2025-03-30T02:30:00" << berlin << "2025-03-30T01:30:00.000Z";
        // A bare date means local midnight, which for Berlin falls on the day before in UTC.
        QTest::newRow("date only, berlin") << "2025-03-05" << berlin << "2025-03-04T23:00:00.000Z";
        QTest::newRow("date only, new york")
            << "2025-03-05" << newYork << "2025-03-05T05:00:00.000Z";
        QTest::newRow("date without hyphens") << "20250305" << berlin << "2025-03-04T23:00:00.000Z";
        QTest::newRow("basic date and time")
            << "20250305T101530Z" << berlin << "2025-03-05T10:15:30.000Z";
        QTest::newRow("hours only") << "2025-03-05T10Z" << berlin << "2025-03-05T10:00:00.000Z";
        QTest::newRow("blanks around") << "  2025-03-05T10:00:00Z \n"
                                       << berlin << "2025-03-05T10:00:00.000Z";
        QTest::newRow("empty") << "" << berlin << "";
        QTest::newRow("blank") << "   " << berlin << "";
        QTest::newRow("word") << "tomorrow" << berlin << "";
        // Impossible dates and times are turned down, not rolled over: month 13 does not become
        // January.
        QTest::newRow("month 13") << "2025-13-01" << berlin << "";
        QTest::newRow("30 February") << "2025-02-30" << berlin << "";
        QTest::newRow("hour 25") << "2025-03-05T25:00" << berlin << "";
        QTest::newRow("slashes") << "2025/03/05" << berlin << "";
        // One bad part makes the whole text unreadable; the valid date and time before it are not
        // used.
        QTest::newRow("one-digit offset") << "2025-03-05T10:00:00+5" << berlin << "";
        QTest::newRow("trailing text") << "2025-03-05T10:00:00Z tomorrow" << berlin << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, expectedUtc);
        const QTimeZone zone(zoneName);
        // Has to be alive while parse runs, since parse gets the local zone from it. The time it
        // holds is the same for each row.
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), zone), zone);
        const std::optional<QDateTime> read = instants::parse(text);
        if (expectedUtc.isEmpty()) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        // Two date-times can be the same instant in different zones, so the zone needs its own
        // check.
        QCOMPARE(read->timeZone(), zone); // held in local time
        QCOMPARE(instants::toUtcIso(*read), expectedUtc);
    }

    void fromJsonReadsAnyType_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expectedUtc");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("text") << QJsonValue("2025-03-05T10:00:00Z") << "2025-03-05T10:00:00.000Z";
        // The number is read through its digits, as the text 20250305, and gives midnight in
        // Berlin. 1.5 has digits too, but they form no date.
        QTest::newRow("whole number as basic date")
            << QJsonValue(20250305) << "2025-03-04T23:00:00.000Z";
        QTest::newRow("fraction") << QJsonValue(1.5) << "";
        QTest::newRow("flag") << QJsonValue(true) << "";
        // A list is not unpacked, even when its only entry would be readable.
        QTest::newRow("list") << QJsonValue(QJsonArray{"2025-03-05"}) << "";
    }
    void fromJsonReadsAnyType()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expectedUtc);
        const QTimeZone berlin("Europe/Berlin");
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        const std::optional<QDateTime> read = instants::fromJson(value);
        // An absent result becomes a null string, which Qt compares as equal to the empty one in
        // the table.
        QCOMPARE(read ? instants::toUtcIso(*read) : QString(), expectedUtc);
    }

    void writesUtcWithMilliseconds()
    {
        const QTimeZone berlin("Europe/Berlin");
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        // Shortly after the spring change, so two hours come off and not one: 03:04 is 01:04 UTC.
        // The 6 milliseconds must be padded to 006.
        const QDateTime local(QDate(2025, 3, 30), QTime(3, 4, 5, 6), berlin);
        QCOMPARE(instants::toUtcIso(local), QStringLiteral("2025-03-30T01:04:05.006Z"));
        // No instant is written as an explicit JSON null, not as undefined.
        QCOMPARE(instants::toJson(std::nullopt), QJsonValue(QJsonValue::Null));
        QCOMPARE(instants::toJson(local), QJsonValue("2025-03-30T01:04:05.006Z"));
    }
};

QTEST_GUILESS_MAIN(TestInstants)
#include "tst_instants.moc"
