/*
 * Checks how instants are read from text and JSON and written back as UTC text with milliseconds.
 * Reading depends on the ScopedClock, whose zone gives meaning to texts without an offset and is
 * also the zone in which results are held. Two tests compare a hand-written path with a general
 * one: parse against parseWithPattern, and toUtcIso against QDateTime::toString. They use large
 * generated sets of input, because what matters there is that both paths agree.
 */
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "time/scoped_clock.h"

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
        // The fraction is cut and not rounded; rounding would give .124.
        QTest::newRow("microseconds cut to milliseconds")
            << "2025-03-05T10:00:00.123987Z" << berlin << "2025-03-05T10:00:00.123Z";
        // Digits are read as a decimal fraction, so .5 means 500 milliseconds and not 5.
        QTest::newRow("one fraction digit")
            << "2025-03-05T10:00:00.5Z" << berlin << "2025-03-05T10:00:00.500Z";
        // A blank may stand in for the T, and the offset may consist of hours alone.
        QTest::newRow("blank and hour-only offset")
            << "2025-03-05 10:00:00+00" << berlin << "2025-03-05T10:00:00.000Z";
        // An offset in the text wins over the clock's zone: 10:00 at +05:30 is 04:30 UTC, whatever
        // New York's offset is.
        QTest::newRow("offset with colon")
            << "2025-03-05T10:00:00+05:30" << newYork << "2025-03-05T04:30:00.000Z";
        // A negative offset is added to reach UTC, so 10:00 becomes 11:30.
        QTest::newRow("negative offset without colon")
            << "2025-03-05T10:00:00-0130" << berlin << "2025-03-05T11:30:00.000Z";
        // The same text gives 09:00 UTC here and 15:00 UTC in the next row, as Berlin is one hour
        // ahead in March and New York five behind.
        QTest::newRow("no zone is local, berlin")
            << "2025-03-05T10:00:00" << berlin << "2025-03-05T09:00:00.000Z";
        QTest::newRow("no zone is local, new york")
            << "2025-03-05T10:00:00" << newYork << "2025-03-05T15:00:00.000Z";
        // Summer time applies by the date in the text, not by that of the clock, which stands in
        // January. The seconds may be missing.
        QTest::newRow("no zone in summer time")
            << "2025-07-01T12:00" << berlin << "2025-07-01T10:00:00.000Z";
        // Berlin skips from 02:00 to 03:00 on this day. 02:30 is taken as 03:30 summer time, which
        // is 01:30 UTC.
        QTest::newRow("skipped local hour moves forward")
            << "2025-03-30T02:30:00" << berlin << "2025-03-30T01:30:00.000Z";
        // A date alone means local midnight, which in Berlin falls on the day before in UTC.
        QTest::newRow("date only, berlin") << "2025-03-05" << berlin << "2025-03-04T23:00:00.000Z";
        QTest::newRow("date only, new york")
            << "2025-03-05" << newYork << "2025-03-05T05:00:00.000Z";
        QTest::newRow("date without hyphens") << "20250305" << berlin << "2025-03-04T23:00:00.000Z";
        QTest::newRow("basic date and time")
            << "20250305T101530Z" << berlin << "2025-03-05T10:15:30.000Z";
        QTest::newRow("hours only") << "2025-03-05T10Z" << berlin << "2025-03-05T10:00:00.000Z";
        // Blanks and line ends around the text are dropped, but further words after it make it
        // invalid, as the row "trailing text" shows.
        QTest::newRow("blanks around") << "  2025-03-05T10:00:00Z \n"
                                       << berlin << "2025-03-05T10:00:00.000Z";
        QTest::newRow("empty") << "" << berlin << "";
        QTest::newRow("blank") << "   " << berlin << "";
        QTest::newRow("word") << "tomorrow" << berlin << "";
        // The shape is right here and in the next two rows, but the values do not exist. They are
        // refused instead of being carried over into the next year, month or day.
        QTest::newRow("month 13") << "2025-13-01" << berlin << "";
        QTest::newRow("30 February") << "2025-02-30" << berlin << "";
        QTest::newRow("hour 25") << "2025-03-05T25:00" << berlin << "";
        QTest::newRow("slashes") << "2025/03/05" << berlin << "";
        QTest::newRow("one-digit offset") << "2025-03-05T10:00:00+5" << berlin << "";
        QTest::newRow("trailing text") << "2025-03-05T10:00:00Z tomorrow" << berlin << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, expectedUtc);
        const QTimeZone zone(zoneName);
        // An empty QTime counts as midnight when a QDateTime is built with a valid date.
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), zone), zone);
        const std::optional<QDateTime> read = instants::parse(text);
        // An absent result has to be handled before the lines below, which dereference the
        // optional.
        if (expectedUtc.isEmpty()) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QCOMPARE(read->timeZone(), zone); // held in local time
        QCOMPARE(instants::toUtcIso(*read), expectedUtc);
    }

    // In UTC local time is UTC: read instants are plain UTC values with the same date and time
    // as values in the zone.
    void utcZoneGivesPlainUtcValues_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        // Both names stand for UTC, and reading must not depend on which of them the zone was
        // given.
        QTest::newRow("Etc/UTC") << QByteArray("Etc/UTC");
        QTest::newRow("UTC") << QByteArray("UTC");
    }
    void utcZoneGivesPlainUtcValues()
    {
        QFETCH(QByteArray, zoneName);
        const QTimeZone zone(zoneName);
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), zone), zone);
        for (const char *text :
             {"2025-03-05T10:00:00.123+02:00", "2025-03-05", "2025-03-05 10:00"}) {
            const std::optional<QDateTime> read = instants::parse(QString::fromLatin1(text));
            QVERIFY(read);
            // timeSpec tells a plain UTC value from one that carries a named zone with an offset
            // of zero.
            QCOMPARE(read->timeSpec(), Qt::UTC);
            const QDateTime inZone = read->toTimeZone(zone);
            QCOMPARE(read->date(), inZone.date());
            QCOMPARE(read->time(), inZone.time());
            QCOMPARE(instants::toLocal(*read), inZone);
        }
        const QTimeZone berlin("Europe/Berlin");
        // This clock is set while the first still exists and takes over from it, so the date is
        // now read in Berlin time. The two are destroyed in reverse order at the end of the
        // function.
        ScopedClock elsewhere(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        QCOMPARE(instants::parse(u"2025-03-05")->timeZone(), berlin);
    }

    // The hand scan of the usual shapes must read every text exactly as the pattern does:
    // a table of odd texts, then every one-character change of a few well-formed ones.
    void fastScanMatchesPattern_data()
    {
        // The zones lie on both sides of UTC; Kolkata adds an offset with a half hour, and UTC the
        // case of plain UTC values.
        QTest::addColumn<QByteArray>("zoneName");
        QTest::newRow("berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("new york") << QByteArray("America/New_York");
        QTest::newRow("kolkata") << QByteArray("Asia/Kolkata");
        QTest::newRow("utc") << QByteArray("UTC");
    }
    void fastScanMatchesPattern()
    {
        QFETCH(QByteArray, zoneName);
        const QTimeZone zone(zoneName);
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), zone), zone);
        // No expected values are listed, since both readers just have to return the same instant
        // or refuse the text together. The list mixes valid forms, broken separators, impossible
        // dates, leap years, both Berlin clock changes and digits outside ASCII.
        QStringList texts{"2025-01-02T03:04:05.006Z",
                          "2025-01-02T03:04:05.123456+00:00",
                          "2025-01-02T03:04:05.1234567890-05:30",
                          "2025-01-02T03:04:05,5Z",
                          "2025-01-02 03:04:05z",
                          "2025-01-02T03:04+0130",
                          "2025-01-02T03:04:05-01",
                          "2025-01-02T03:04:05+01:",
                          "2025-01-02T03:04:05+1",
                          "2025-01-02T03:04:05 +01:00",
                          "2025-01-02T03:04:05.Z",
                          "2025-01-02T03:04:5Z",
                          "2025-01-02T03:0405Z",
                          "2025-01-02T03",
                          "2025-01-02T",
                          "2025-0102",
                          "2025-01-02Z",
                          "2025-03-30T02:30:00",
                          "2025-10-26T02:30:00",
                          "2025-02-29T00:00:00Z",
                          "2024-02-29T24:00:00Z",
                          "0000-01-01T00:00:00Z",
                          "9999-12-31T23:59:59.999-23:59",
                          "2024-02-29T23:59:59.999Z",
                          "2025-02-29T00:00:00.000Z",
                          "2025-04-31T00:00:00.000Z",
                          "1900-02-29T00:00:00.000Z",
                          "2000-02-29T12:00:00.000Z",
                          "1969-12-31T23:59:59.999Z",
                          "0001-01-01T00:00:00.000Z",
                          "0000-01-01T00:00:00.000Z",
                          "2025-00-10T00:00:00.000Z",
                          "2025-01-00T00:00:00.000Z",
                          "2025-01-02T23:60:00.000Z",
                          "2025-01-02T03:04:60.000Z",
                          QString::fromUtf8("２０２５-01-02T03:04:05Z"),
                          "2025-01-02T03:04:05.006Z\n"};
        const QStringList bases{"2025-01-02T03:04:05.006Z", "2025-03-30T02:04:05.123456+02:00",
                                "2025-01-02"};
        // Two digits, the separators and signs that occur in instants, both cases of Z, a blank
        // and a letter that has no place there.
        const QString replacements = QStringLiteral("09:-+.,TZz x");
        for (const QString &base : bases) {
            // The loop runs one past the last character so that text is also added at the end.
            // Dropping a character there leaves the base as it was. Each position adds 25 texts,
            // one shortened and 12 each replaced and inserted, so the 10 characters of the last
            // base give 11 * 25 = 275.
            for (qsizetype at = 0; at <= base.size(); ++at) {
                texts.append(base.left(at) + base.mid(at + 1)); // one character dropped
                for (const QChar c : replacements) {
                    // Replaces the character at this position; the next line inserts before it and
                    // keeps it.
                    texts.append(base.left(at) + c + base.mid(at + 1));
                    texts.append(base.left(at) + c + base.mid(at));
                }
            }
        }
        for (const QString &text : std::as_const(texts)) {
            const std::optional<QDateTime> fast = instants::parse(text);
            const std::optional<QDateTime> general = instants::parseWithPattern(text);
            // The row name tells just the zone, so the text is given as the failure message.
            QVERIFY2(bool(fast) == bool(general), qPrintable(text));
            if (fast) {
                // Equality of QDateTime compares the moment alone, so zone and offset need checks
                // of their own.
                QVERIFY2(*fast == *general, qPrintable(text));
                QCOMPARE(fast->timeZone(), general->timeZone());
                QCOMPARE(fast->offsetFromUtc(), general->offsetFromUtc());
            }
        }
    }

    void fromJsonReadsAnyType_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expectedUtc");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("text") << QJsonValue("2025-03-05T10:00:00Z") << "2025-03-05T10:00:00.000Z";
        // A whole number is read through its digits, so 20250305 is taken like the text "20250305"
        // and means local midnight in Berlin.
        QTest::newRow("whole number as basic date")
            << QJsonValue(20250305) << "2025-03-04T23:00:00.000Z";
        QTest::newRow("fraction") << QJsonValue(1.5) << "";
        QTest::newRow("flag") << QJsonValue(true) << "";
        // A list is refused even though its one entry would be a valid date.
        QTest::newRow("list") << QJsonValue(QJsonArray{"2025-03-05"}) << "";
    }
    void fromJsonReadsAnyType()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expectedUtc);
        const QTimeZone berlin("Europe/Berlin");
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        const std::optional<QDateTime> read = instants::fromJson(value);
        // An absent result becomes an empty string here, so one comparison covers both outcomes.
        QCOMPARE(read ? instants::toUtcIso(*read) : QString(), expectedUtc);
    }

    void writesUtcWithMilliseconds()
    {
        const QTimeZone berlin("Europe/Berlin");
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        // The clocks went forward an hour before this time, so Berlin is two hours ahead and
        // 03:04:05 becomes 01:04:05.
        const QDateTime local(QDate(2025, 3, 30), QTime(3, 4, 5, 6), berlin);
        QCOMPARE(instants::toUtcIso(local), QStringLiteral("2025-03-30T01:04:05.006Z"));
        // An absent instant is written as an explicit JSON null, which fromJson reads back as
        // absent.
        QCOMPARE(instants::toJson(std::nullopt), QJsonValue(QJsonValue::Null));
        QCOMPARE(instants::toJson(local), QJsonValue("2025-03-30T01:04:05.006Z"));
    }

    // The hand-written form is what QDateTime::toString gives, also at the ends of its range.
    void utcIsoMatchesQt()
    {
        const QTimeZone berlin("Europe/Berlin");
        ScopedClock clock(QDateTime(QDate(2025, 1, 1), QTime(), berlin), berlin);
        // The variable shares its name with the namespace, but a name before :: is looked up among
        // namespaces and types, so instants::toUtcIso still resolves. The list holds an invalid
        // value, the years around 1 and 9999, the epoch and a repeated local hour. Two Berlin
        // values change their year in UTC: 00:30 on 1 January 10000 is still 9999 there, so a
        // range check has to look at the UTC year.
        QList<QDateTime> instants{
            QDateTime(),
            QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
            QDateTime(QDate(1, 1, 1), QTime(0, 30), berlin),
            QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
            QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
            QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()),
            QDateTime(QDate(10000, 1, 1), QTime(0, 30), berlin),
            QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
            QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()),
            QDateTime(QDate(2025, 10, 26), QTime(2, 30), berlin),
            QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 7), QTimeZone("Asia/Kolkata")),
        };
        // Every few hours across two years, with odd milliseconds.
        for (qint64 ms = 1'700'000'000'000; ms < 1'763'000'000'000; ms += 11'111'111'111 / 1000)
            instants.append(QDateTime::fromMSecsSinceEpoch(ms, berlin));
        // The sampled instants lie 11,111,111 milliseconds apart, a little over three hours. That
        // step is no whole number of seconds, so the millisecond digits keep changing across the
        // roughly 5,670 samples.
        for (const QDateTime &instant : std::as_const(instants))
            QCOMPARE(instants::toUtcIso(instant), instant.toUTC().toString(Qt::ISODateWithMs));
    }
};

WEXO_TEST_GUILESS_MAIN(TestInstants)
#include "tst_instants.moc"
