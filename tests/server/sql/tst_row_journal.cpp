/*
 * Checks that a row journal names the rowids of a watched table touched after a given write
 * number, and answers nullopt where it cannot know. The first test runs real SQL through a
 * Database opened with a StoreWriter, whose journal must start watching before the table exists,
 * and takes db.writes() as the mark to ask from. The second feeds a bare journal by hand, so the
 * point where old writes are forgotten can be hit exactly.
 */
#include "api/api_error.h"
#include "sql/database.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace wexo::server;

// The journal of touched rows: every change of a watched table, however it was made, and no
// answer once rows it would need are gone.
class TestRowJournal : public QObject
{
    Q_OBJECT

private slots:
    void recordsEveryTouchedRow()
    {
        QTemporaryDir dir;
        StoreWriter writer;
        writer.journal.watch(QByteArrayLiteral("t"));
        Database db;
        QString error;
        QVERIFY2(db.open(dir.filePath(QStringLiteral("store.db")), &error, &writer),
                 qPrintable(error));
        db.exec(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, parent TEXT REFERENCES t(id) "
                               "ON DELETE CASCADE)"));
        db.exec(QStringLiteral("CREATE TABLE other (x)"));
        db.exec(QStringLiteral("INSERT INTO t VALUES ('a', NULL), ('b', 'a'), ('c', NULL)"));
        // The three inserted rows lie before this mark, so the first rowsSince must give an empty
        // set, not their ids.
        const quint64 start = db.writes();
        const auto rowOf = [&](const char *id) {
            return db
                .scalar(QStringLiteral("SELECT rowid FROM t WHERE id = ?"),
                        {QString::fromLatin1(id)})
                .toLongLong();
        };
        // Read while the rows still exist: after the delete below, neither 'a' nor 'b' could be
        // looked up.
        const qint64 a = rowOf("a"), b = rowOf("b"), c = rowOf("c");

        QCOMPARE(writer.journal.rowsSince("t", start), QSet<qint64>());
        db.exec(QStringLiteral("INSERT INTO other VALUES (1)"));
        QCOMPARE(writer.journal.rowsSince("t", start), QSet<qint64>());
        // An unwatched table gives nullopt, "cannot tell", which a caller must not confuse with
        // the empty set, "nothing changed".
        QCOMPARE(writer.journal.rowsSince("other", start), std::nullopt);

        // A cascade's rows count, and so do a rolled-back transaction's.
        db.exec(QStringLiteral("DELETE FROM t WHERE id = 'a'"));
        QCOMPARE(writer.journal.rowsSince("t", start), (QSet<qint64>{a, b}));
        const quint64 afterDelete = db.writes();
        {
            // The scope ends without a commit, so the update is undone, yet c is reported and the
            // write count still goes up by one.
            Transaction tx(db);
            db.exec(QStringLiteral("UPDATE t SET parent = NULL WHERE id = 'c'"));
        }
        QCOMPARE(writer.journal.rowsSince("t", afterDelete), (QSet<qint64>{c}));
        QCOMPARE(db.writes(), afterDelete + 1);

        // A refused statement may have written before it failed.
        QVERIFY_THROWS_EXCEPTION(
            ApiError, db.exec(QStringLiteral("INSERT INTO t VALUES ('d', NULL), ('c', NULL)")));
        QCOMPARE(db.writes(), afterDelete + 2);
    }

    void forgetsTheOldestWrites()
    {
        RowJournal journal;
        journal.watch(QByteArrayLiteral("t"));
        // This touch and the kKept touches of write 2 are one more than the journal keeps. Asking
        // from 0 needs write 1, which is gone, so the answer is nullopt; asking from 1 needs write
        // 2 alone, which is still whole.
        journal.record(1, {{0, 7}});
        QList<RowJournal::Touch> many;
        for (qint64 row = 0; row < qint64(RowJournal::kKept); ++row)
            many.append({0, row});
        journal.record(2, many);
        QCOMPARE(journal.rowsSince("t", 0), std::nullopt);
        QCOMPARE(journal.rowsSince("t", 1)->size(), qsizetype(RowJournal::kKept));
        QCOMPARE(journal.rowsSince("t", 2), QSet<qint64>());
    }
};

WEXO_TEST_GUILESS_MAIN(TestRowJournal)
#include "tst_row_journal.moc"
