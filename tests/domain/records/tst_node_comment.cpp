/*
 * Checks how a NodeComment is read, written and edited. The ids, the content and the user id are
 * strict about their type, and an error names the offending key, whereas created_at falls back to
 * the current time for anything unreadable. Every test pins the clock and the Berlin zone before
 * reading, because that fallback and the local times depend on them. Writing turns instants back
 * into UTC with milliseconds.
 */
#include "json_row.h"
#include "records/node_comment.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

namespace {

// The instant expected wherever a row gives no usable time; in UTC it is 11:00.
const QDateTime commentNow(QDate(2025, 3, 5), QTime(12, 0), berlin);

} // namespace

class TestNodeComment : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        ScopedClock clock(commentNow, berlin);
        // The times already have the form toJson writes, UTC with three decimals, so the row can
        // be compared as a whole. The 250 ms in updated_at would reveal a loss of milliseconds.
        const QJsonObject json =
            jsonRow("{'id':'comm-1','workspace_id':'w','node_id':'n','content':'Hi',"
                    "'created_at':'2025-03-01T09:30:00.000Z',"
                    "'updated_at':'2025-03-02T10:00:00.250Z',"
                    "'user_id':'u','author_name':'Ada'}");
        const NodeComment comment = NodeComment::fromJson(json);
        // Comparing QDateTime values compares instants and not zones, so the zone needs a check of
        // its own.
        QCOMPARE(comment.createdAt.timeZone(), berlin);
        QCOMPARE(comment.createdAt, QDateTime(QDate(2025, 3, 1), QTime(10, 30), berlin));
        QCOMPARE(comment.toJson(), json);
    }

    void instants_data()
    {
        QTest::addColumn<QByteArray>("createdAt"); // JSON value, null array for a missing key
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("missing") << QByteArray() << commentNow;
        QTest::newRow("null") << QByteArray("null") << commentNow;
        QTest::newRow("blank") << QByteArray("'  '") << commentNow;
        QTest::newRow("unreadable") << QByteArray("'yesterday'") << commentNow;
        // A number does not throw here, unlike in the text fields, but falls back to the current
        // time like an unreadable text.
        QTest::newRow("number") << QByteArray("12") << commentNow;
        // Surrounding blanks are trimmed before parsing, so the time counts instead of the
        // fallback.
        QTest::newRow("padded") << QByteArray("' 2025-03-01T08:00:00Z '")
                                << QDateTime(QDate(2025, 3, 1), QTime(9, 0), berlin);
        // 08:00 at +02:00 is 06:00 UTC and thus 07:00 in Berlin; taking the offset for a local
        // time would give 08:00.
        QTest::newRow("with offset") << QByteArray("'2025-03-01T08:00:00+02:00'")
                                     << QDateTime(QDate(2025, 3, 1), QTime(7, 0), berlin);
    }
    void instants()
    {
        QFETCH(QByteArray, createdAt);
        QFETCH(QDateTime, expected);
        ScopedClock clock(commentNow, berlin);
        QByteArray json = "{'id':'c','workspace_id':'w','node_id':'n'";
        // Asks for null and not for empty: only a default-constructed array leaves the key out,
        // while the row "null" writes the JSON null.
        if (!createdAt.isNull())
            json += ",'created_at':" + createdAt;
        json += "}";
        const NodeComment comment = NodeComment::fromJson(jsonRow(json));
        QCOMPARE(comment.createdAt, expected);
        // updated_at is never in these rows, so it must show the current time even when created_at
        // is given.
        QCOMPARE(comment.updatedAt, commentNow);
    }

    void nullContentIsEmptyAndOptionalKeysAreLeftOut()
    {
        ScopedClock clock(commentNow, berlin);
        // Content may be null and then becomes an empty text, which is still written. A null
        // user_id stays unset, and its key disappears from the JSON along with author_name.
        const NodeComment comment = NodeComment::fromJson(
            jsonRow("{'id':'c','workspace_id':'w','node_id':'n','content':null,"
                    "'user_id':null}"));
        QCOMPARE(comment.content, QString());
        const QJsonObject json = comment.toJson();
        QCOMPARE(json.keys(), QStringList({"content", "created_at", "id", "node_id", "updated_at",
                                           "workspace_id"}));
        QCOMPARE(json.value(QLatin1String("created_at")).toString(), "2025-03-05T11:00:00.000Z");
    }

    // Each row has a single fault, so the expected key is unambiguous. Content accepts null, as
    // tested above, but not a list.
    void wrongTypesThrow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing id") << QByteArray("{'workspace_id':'w','node_id':'n'}") << "id";
        QTest::newRow("numeric workspace")
            << QByteArray("{'id':'c','workspace_id':1,'node_id':'n'}") << "workspace_id";
        QTest::newRow("missing node") << QByteArray("{'id':'c','workspace_id':'w'}") << "node_id";
        QTest::newRow("numeric user")
            << QByteArray("{'id':'c','workspace_id':'w','node_id':'n','user_id':5}") << "user_id";
        QTest::newRow("list content")
            << QByteArray("{'id':'c','workspace_id':'w','node_id':'n','content':[]}") << "content";
    }
    void wrongTypesThrow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        ScopedClock clock(commentNow, berlin);
        QCOMPARE(typeErrorKeyOf<NodeComment>(json), key);
    }

    void copyWithChangesContentAndUpdateOnly()
    {
        ScopedClock clock(commentNow, berlin);
        const NodeComment comment = NodeComment::fromJson(jsonRow(
            "{'id':'c','workspace_id':'w','node_id':'n','content':'a','author_name':'Ada'}"));
        // A minute after the pinned now, so an updatedAt taken from the clock instead of the
        // argument would be noticed.
        const QDateTime later = commentNow.addSecs(60);
        // The edit works on a copy: content and updatedAt come from the arguments, while the id,
        // the author and the creation time must be carried over.
        const NodeComment edited = comment.copyWith(QStringLiteral("b"), later);
        QCOMPARE(edited.content, "b");
        QCOMPARE(edited.updatedAt, later);
        QCOMPARE(edited.createdAt, commentNow);
        QCOMPARE(edited.authorName, std::optional<QString>("Ada"));
        QCOMPARE(edited.id, "c");
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeComment)
#include "tst_node_comment.moc"
