/*
 * Stores one value in five differently declared columns of a temporary database, then reads the
 * row back twice, through the driver's query and through PlainRows, and compares each accessor
 * with the driver's QVariant and its conversions. A second test checks when text() hands back the
 * string the caller passed in instead of a new one.
 */
#include "sql/database.h"
#include "sql/plain_rows.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace wexo::server;

// PlainRows must read every stored value as the driver's own query does, whatever class the
// store gave it in a column of each affinity.
class TestPlainRows : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheDriver_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("ascii text") << QVariant(QStringLiteral("node-17"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text beyond ascii") << QVariant(QStringLiteral("Grüße ✓ 😀"));
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD800)) + QLatin1Char('x'));
        QTest::newRow("number as text") << QVariant(QStringLiteral("12"));
        QTest::newRow("number and words") << QVariant(QStringLiteral("12abc"));
        QTest::newRow("spaced number") << QVariant(QStringLiteral(" 7 "));
        // This is 2^53 + 1, so reading it as an integer by way of a double would lose the last
        // digit.
        QTest::newRow("whole number") << QVariant(qint64(9007199254740993));
        QTest::newRow("negative") << QVariant(qint64(-42));
        QTest::newRow("fraction") << QVariant(2.5);
        QTest::newRow("negative fraction") << QVariant(-2.5);
        QTest::newRow("whole real") << QVariant(100.0);
        // The explicit length keeps the bytes after the zero, where a plain C string would end.
        QTest::newRow("blob") << QVariant(QByteArray("a\0b\xff", 4));
        QTest::newRow("empty blob") << QVariant(QByteArray(""));
    }
    void readsAsTheDriver()
    {
        QFETCH(QVariant, value);
        // Declared before db, so the directory is removed only after db is destroyed.
        QTemporaryDir dir;
        Database db;
        QString error;
        QVERIFY2(db.open(dir.filePath(QStringLiteral("store.db")), &error), qPrintable(error));
        // SQLite converts on insert by declared type: the text 12 stays text in t and n, but
        // becomes an integer in i and b and a real in r. The untyped n keeps the class that was
        // bound.
        db.exec(QStringLiteral("CREATE TABLE t (k TEXT, t TEXT, i BIGINT, r DOUBLE PRECISION, "
                               "b BOOLEAN, n)"));
        db.exec(QStringLiteral("INSERT INTO t VALUES ('key', ?, ?, ?, ?, ?)"),
                {value, value, value, value, value});

        const QString sql = QStringLiteral("SELECT t, i, r, b, n FROM t WHERE k = ?");
        QSqlQuery driver = db.exec(sql, {QStringLiteral("key")});
        QVERIFY(driver.next());
        PlainRows plain(db, sql, {QStringLiteral("key")});
        QVERIFY(plain.next());
        for (int column = 0; column < 5; ++column) {
            const QVariant expected = driver.value(column);
            QCOMPARE(plain.isNull(column), expected.isNull());
            QCOMPARE(plain.variant(column), expected);
            const QString text = plain.text(column);
            QCOMPARE(text, expected.toString());
            // QCOMPARE takes a null and an empty QString as equal, so nullness needs its own
            // check.
            QCOMPARE(text.isNull(), expected.toString().isNull());
            // Given the last row's text, it reads the same.
            QCOMPARE(plain.text(column, text), text);
            // For the stored text node-17 this is a prefix, so a match judged by the passed
            // string's length alone would show up here.
            QCOMPARE(plain.text(column, QStringLiteral("node-1")), text);
            QCOMPARE(plain.integer(column), expected.toLongLong());
            const double real = plain.real(column);
            QCOMPARE(real, expected.toDouble());
        }
        QVERIFY(!plain.next());
        QVERIFY(!driver.next());
    }

    void repeatedTextIsShared()
    {
        QTemporaryDir dir;
        Database db;
        QString error;
        QVERIFY2(db.open(dir.filePath(QStringLiteral("store.db")), &error), qPrintable(error));
        db.exec(QStringLiteral("CREATE TABLE t (t TEXT)"));
        for (const char *value : {"open", "open", "Grüße", "Grüße", "done"})
            db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf8(value)});
        // Insertion order keeps the equal texts next to each other, which the comparison with the
        // last row relies on.
        PlainRows plain(db, QStringLiteral("SELECT t FROM t ORDER BY rowid"), {});
        QString last;
        QList<bool> shared;
        while (plain.next()) {
            const QString text = plain.text(0, last);
            // Equal data pointers mean both strings share one buffer. This has to come before the
            // assignment below, after which they would share it anyway.
            shared.append(text.constData() == last.constData());
            last = text;
        }
        // Only an ASCII text equal to the last one is the last one itself.
        QCOMPARE(shared, QList<bool>({false, true, false, false, false}));
        QCOMPARE(last, QStringLiteral("done"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestPlainRows)
#include "tst_plain_rows.moc"
