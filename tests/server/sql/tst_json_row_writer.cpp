/*
 * Compares the writer's bytes with Qt's rather than parsed JSON, so number format, escapes and key
 * order all count. One test sends a single value at a time through a one-column table; the other
 * sends whole rows through a selection that is shuffled and repeats a column. Qt computes the
 * expected text at run time from the same stored values and column types.
 */
#include "sql/json_row_writer.h"
#include "sql/value_codec.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using namespace wexo::server;

// The reply writer against what the data API wrote before it: QJsonDocument over a QJsonObject
// built from the same stored values with value_codec::toJson.
class TestJsonRowWriter : public QObject
{
    Q_OBJECT

private:
    static QByteArray viaQt(const QJsonObject &object)
    {
        // QJsonObject keeps its keys sorted and Compact adds no whitespace, so a set of values has
        // one text to compare with.
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

private slots:
    void valueAsQtWritesIt_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        // A typed null is a valid QVariant that reports isNull(), unlike a default QVariant(),
        // which is invalid.
        const QVariant nullText(QMetaType::fromType<QString>());
        const auto text = [](const char16_t *s) { return QVariant(QString::fromUtf16(s)); };
        // Here 0xD800 is followed by x instead of a low half, 0xDC00 has no high half before it,
        // and 0xDBFF ends the string, where a look ahead for its partner finds nothing. 0xFFFF is
        // a noncharacter, not a surrogate.
        QString lone;
        lone += QChar(0xD800);
        lone += QLatin1Char('x');
        lone += QChar(0xDC00);
        lone += QChar(0xFFFF);
        lone += QChar(0xDBFF);
        const qint64 big = std::numeric_limits<qint64>::max();
        const qint64 small = std::numeric_limits<qint64>::min();
        // From here up doubles are 2 apart, so exact + 2 is the next one. The integer
        // 9007199254740993 is 2^53 + 1, which no double holds: a detour through double would give
        // 9007199254740992.
        const double exact = 9007199254740992.0; // 2^53
        const double inf = std::numeric_limits<double>::infinity();
        using T = ColumnType;
        const QList<std::tuple<const char *, T, QVariant>> rows{
            {"text", T::Text, QVariant(QStringLiteral("Task 1"))},
            {"empty text", T::Text, QVariant(QString())},
            {"null text", T::Text, nullText},
            {"null by nullptr", T::Real, QVariant::fromValue(nullptr)},
            {"unicode", T::Text, text(u"é € 𝄞 日本")},
            {"escapes", T::Text, text(u"q\"b\\s/\b\f\n\r\t\x01\x1f\x7f")},
            {"lone surrogates", T::Text, QVariant(lone)},
            {"timestamp", T::Timestamp, QVariant(QStringLiteral("2025-03-01T09:00:00.000+00:00"))},
            {"date", T::Date, QVariant(QStringLiteral("2025-03-01"))},
            {"integer", T::Integer, QVariant(qint64(-42))},
            {"largest integer", T::Integer, QVariant(big)},
            {"smallest integer", T::Integer, QVariant(small)},
            {"integer past 2^53", T::Integer, QVariant(qint64(9007199254740993))},
            {"integer from text", T::Integer, QVariant(QStringLiteral("12"))},
            {"integer from real", T::Integer, QVariant(3.7)},
            {"null integer", T::Integer, QVariant(QMetaType::fromType<qlonglong>())},
            {"real", T::Real, QVariant(0.1)},
            {"third", T::Real, QVariant(1.0 / 3)},
            {"whole real", T::Real, QVariant(3.0)},
            {"negative zero", T::Real, QVariant(-0.0)},
            {"1e15", T::Real, QVariant(1e15)},
            {"2^53", T::Real, QVariant(exact)},
            {"2^53 + 2", T::Real, QVariant(exact + 2)},
            {"-2^53 - 2", T::Real, QVariant(-exact - 2)},
            {"1e16", T::Real, QVariant(1e16)},
            {"1e300", T::Real, QVariant(1e300)},
            {"tiny", T::Real, QVariant(5e-324)},
            {"-1e-7", T::Real, QVariant(-1e-7)},
            {"nan", T::Real, QVariant(std::nan(""))},
            {"infinity", T::Real, QVariant(inf)},
            {"minus infinity", T::Real, QVariant(-inf)},
            {"real from integer", T::Real, QVariant(qint64(7))},
            {"false", T::Boolean, QVariant(qint64(0))},
            {"true", T::Boolean, QVariant(qint64(1))},
            {"two as boolean", T::Boolean, QVariant(qint64(2))},
            {"bool", T::Boolean, QVariant(true)},
            {"null boolean", T::Boolean, nullText},
            {"json object", T::Json, text(u"{\"b\":1,\"a\":[1,2.5,\"é\",null,true]}")},
            {"json string", T::Json, text(u"\"x\"")},
            {"json null", T::Json, text(u"null")},
            {"json big number", T::Json, text(u"12345678901234567890")},
            {"json unreadable", T::Json, text(u"{oops")},
        };
        for (const auto &[name, type, stored] : rows)
            QTest::newRow(name) << int(type) << stored;
    }

    void valueAsQtWritesIt()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        TableDef table(QStringLiteral("t"));
        table.column(QStringLiteral("v"), ColumnType(type));
        // The selection holds a pointer to the column, so table is declared before writer and
        // outlives it.
        const JsonRowWriter writer(table.columns(), {&table.columns().first()});
        const QJsonObject old{{QStringLiteral("v"), value_codec::toJson(ColumnType(type), stored)}};
        QCOMPARE(writer.object({stored}), viaQt(old));
    }

    // Keys sorted and once each, computed columns left out until filled, arrays of rows.
    void rowsAsTheOldProjection()
    {
        // Declared as b, a_b, ab, A, _x, but sorted by code unit the keys are A, _x, a_b, ab, b:
        // the underscore (0x5F) lies between upper and lower case letters.
        TableDef table(QStringLiteral("t"));
        table.column(QStringLiteral("b"), ColumnType::Integer)
            .column(QStringLiteral("a_b"), ColumnType::Text)
            .column(QStringLiteral("ab"), ColumnType::Real)
            .column(QStringLiteral("A"), ColumnType::Boolean)
            .computed(QStringLiteral("_x"), ColumnType::Real);
        const QList<ColumnDef> &c = table.columns();
        // With the computed column first and b twice, neither key order nor uniqueness can come
        // from the selection.
        const QList<const ColumnDef *> selected{&c[4], &c[0], &c[1], &c[0], &c[2], &c[3]};
        // Values follow the table's columns, not the selection. In the first row _x is invalid, so
        // it has no key; in the second b is a typed null, which is valid and keeps its key.
        const QList<QVariantList> rows{
            {qint64(1), QStringLiteral("x"), 2.5, qint64(1), QVariant()},
            {QVariant(QMetaType::fromType<qlonglong>()), QString(), 1e16, qint64(0), 0.5}};
        const JsonRowWriter writer(c, selected);

        QJsonArray old;
        for (const QVariantList &row : rows) {
            QJsonObject object;
            for (const ColumnDef *column : selected) {
                // Subtracting the list's start turns the pointer into a column index, &c[2] giving
                // 2. This holds only while selected points into c.
                const QVariant &value = row.at(column - c.constData());
                // Inserting Undefined leaves the key out, and inserting b again replaces the
                // first.
                object.insert(column->name, value.isValid()
                                                ? value_codec::toJson(column->type, value)
                                                : QJsonValue(QJsonValue::Undefined));
            }
            old.append(object);
        }
        QCOMPARE(writer.array(rows), QJsonDocument(old).toJson(QJsonDocument::Compact));
        QCOMPARE(writer.object(rows.first()), viaQt(old.first().toObject()));
        QCOMPARE(writer.array({}), QByteArray("[]"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestJsonRowWriter)
#include "tst_json_row_writer.moc"
