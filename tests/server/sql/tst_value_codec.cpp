/*
 * Checks how value_codec turns outside values into what a column stores, from text for timestamps
 * and integers and from parsed JSON for integers. Refusals arrive as ApiError and are turned into
 * the word "refused", so one expected string per data row covers both outcomes. The timestamp rows
 * also set the process time zone, because the result must not depend on it.
 */
#include "api/api_error.h"
#include "scoped_process_zone.h"
#include "sql/value_codec.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexo::server;

namespace {

// The stored text of an operand, or "refused".
QString storedOrRefused(ColumnType type, const QString &text)
{
    ColumnDef column;
    column.name = QStringLiteral("value");
    column.type = type;
    try {
        // The stored value is compared as text, so integers and timestamps share this helper. An
        // exception of another type is not caught and fails the test.
        return value_codec::fromText(column, text).toString();
    } catch (const ApiError &) {
        return QStringLiteral("refused");
    }
}

} // namespace

class TestValueCodec : public QObject
{
    Q_OBJECT

private slots:
    // Stored instants are UTC text of four-digit years, whatever the server's own zone.
    void instants_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // 09:03 at +01:00 is 08:03 in UTC; the stored form also gains milliseconds and an explicit
        // +00:00.
        QTest::newRow("with offset") << QByteArray("Europe/Berlin") << "2025-03-10T09:03:00+01:00"
                                     << "2025-03-10T08:03:00.000+00:00";
        // Berlin's clocks went from 02:00 straight to 03:00 that night, so 02:30 does not exist
        // there. Reading the text as local time would move it; it must be taken as UTC and keep
        // its 02:30.
        QTest::newRow("zone-less in the server's skipped hour")
            << QByteArray("Europe/Berlin") << "2025-03-30T02:30:00"
            << "2025-03-30T02:30:00.000+00:00";
        // Here the skipped hour starts at midnight, so a date alone, which means 00:00, would be
        // shifted if it passed through local time.
        QTest::newRow("date alone at the server's skipped midnight")
            << QByteArray("America/Sao_Paulo") << "2018-11-04"
            << "2018-11-04T00:00:00.000+00:00";
        // Midnight at +01:00 is 23:00 UTC of the day before, which falls before year 1.
        QTest::newRow("before year 1 in UTC") << QByteArray("UTC") << "0001-01-01T00:00:00+01:00"
                                              << "refused";
        // 23:00 at -05:00 is 04:00 UTC on the first day of year 10000, which no longer fits four
        // digits.
        QTest::newRow("after year 9999 in UTC") << QByteArray("UTC") << "9999-12-31T23:00:00-05:00"
                                                << "refused";
        QTest::newRow("last instant of year 9999")
            << QByteArray("UTC") << "9999-12-31T23:59:59.999Z"
            << "9999-12-31T23:59:59.999+00:00";
    }
    void instants()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Must be set before the conversion below, and stays in scope until the comparison is
        // done.
        const ScopedProcessZone processZone(zone);
        QCOMPARE(storedOrRefused(ColumnType::Timestamp, text), stored);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "42"
                               << "42";
        QTest::newRow("largest") << "9223372036854775807"
                                 << "9223372036854775807";
        // One more than the largest signed 64-bit value: it must be refused, not wrapped or
        // clamped.
        QTest::newRow("beyond 64 bits") << "9223372036854775808"
                                        << "refused";
        // Qt's conversion stops at a NUL and reports success.
        QTest::newRow("NUL inside") << QString::fromUtf16(u"1\0x", 3) << "refused";
        QTest::newRow("empty") << ""
                               << "refused";
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(storedOrRefused(ColumnType::Integer, text), stored);
    }

    // A written body's number goes to an integer column as written, not through a double.
    void jsonIntegers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QByteArray("42") << "42";
        // As a double this number rounds to 9223372036854775808, so the last digit shows whether
        // the value went through one.
        QTest::newRow("one below the largest")
            << QByteArray("9223372036854775806") << "9223372036854775806";
        QTest::newRow("largest") << QByteArray("9223372036854775807") << "9223372036854775807";
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << "-9223372036854775808";
        QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808") << "refused";
        // A fraction part of zero loses nothing, so 5.0 is stored as 5, while 1.5 below is refused
        // rather than rounded.
        QTest::newRow("whole number with a fraction part") << QByteArray("5.0") << "5";
        QTest::newRow("fraction") << QByteArray("1.5") << "refused";
        QTest::newRow("text") << QByteArray("\"7\"") << "refused";
    }
    void jsonIntegers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, stored);
        // The number is wrapped in an array because a JSON document here needs an array or object
        // at its top. Parsing real bytes matters: a QJsonValue built from a double would have lost
        // the last digits before the codec saw them.
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().first();
        ColumnDef column;
        column.name = QStringLiteral("estimate_min");
        column.type = ColumnType::Integer;
        QString result;
        try {
            result = value_codec::fromJson(column, value).toString();
        } catch (const ApiError &) {
            result = QStringLiteral("refused");
        }
        QCOMPARE(result, stored);
    }
};

WEXO_TEST_GUILESS_MAIN(TestValueCodec)
#include "tst_value_codec.moc"
