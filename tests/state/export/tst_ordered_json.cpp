// The order-keeping JSON value, its text and the records' forms in it.
#include "export/export_records.h"
#include "export/ordered_json.h"
#include "node_payload_keys.h"
#include "records/edge.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lists the member names in the order the object holds them, so a comparison notices a wrong order
// even when names and values are right.
QStringList keysOf(const OrderedJson &object)
{
    QStringList keys;
    for (const OrderedJson::Member &member : object.members())
        keys.append(member.key);
    return keys;
}

// The text read back by Qt's own reader, which sorts members and merges whole reals.
QJsonObject reread(const OrderedJson &object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(object.toJson().toUtf8(), &error);
    // After a parse error the document is null and object() gives an empty QJsonObject. The
    // warning fails nothing by itself; it shows the text behind the comparison that then fails in
    // the caller.
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << object.toJson();
    return document.object();
}

} // namespace

// The tests compare exact text where order and number form matter. They go through reread() where
// the content has to agree with a record's own toJson(), and check order and number types
// separately there.
class TestOrderedJson : public QObject
{
    Q_OBJECT

private slots:
    void textEscapes_data();
    void textEscapes();
    void numbers_data();
    void numbers();
    void layoutKeepsOrderAndIndentsByTwo();
    void insertReplacesInPlace();
    void nodeFormMatchesTheRecordInFileOrder_data();
    void nodeFormMatchesTheRecordInFileOrder();
    void otherRecordsInFileOrder();
};

// The written column includes the surrounding quotes, so a string with nothing left in it is
// expected as two quote characters.
void TestOrderedJson::textEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("quote and backslash") << u"a\"b\\c"_s << u"\"a\\\"b\\\\c\""_s;
    // Tab and line breaks stay escaped; other control characters are left out.
    QTest::newRow("short escapes") << u"\b\t\n\f\r"_s << u"\"\\t\\n\\r\""_s;
    // Control characters from both ranges and DEL vanish without a replacement: five characters go
    // in and an empty JSON string comes out.
    QTest::newRow("other controls")
        << QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0x85) + QChar(0x9F)
        << u"\"\""_s;
    // Just the escape character itself is dropped. The printable rest of the sequence, [31m, stays
    // as ordinary text.
    QTest::newRow("escape sequence") << u"a\x1b[31mb"_s << u"\"a[31mb\""_s;
    // A mail's subject with a line separator or a right-to-left override reads back as one
    // line in its own order.
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << u"\"a\\nb\\nc\""_s;
    // The four direction characters vanish with nothing in their place, while the ordinary spaces
    // beside them stay.
    QTest::newRow("direction overrides and isolates")
        << u"\u202Etxet\u202C Ende \u2066x\u2069"_s << u"\"txet Ende x\""_s;
    // A mark does not reorder the letters around it as an override does, so it is kept, and kept
    // raw.
    QTest::newRow("right-to-left mark stays") << u"a\u200Fb"_s << u"\"a\u200Fb\""_s;
    // Non-ASCII text is not escaped, nor is the slash, which JSON allows but does not require to
    // be escaped. The emoji is a complete surrogate pair and so stays raw too.
    QTest::newRow("umlauts, slash and emoji raw") << u"Über/ß 🚀"_s << u"\"Über/ß 🚀\""_s;
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xD83D) + u"b"_s << u"\"a\\ud83db\""_s;
    QTest::newRow("lone low surrogate at the end") << u"a"_s + QChar(0xDE80) << u"\"a\\ude80\""_s;
    // Low before high does not make a pair, so each half gets an escape of its own.
    QTest::newRow("swapped pair") << QString(QChar(0xDE80)) + QChar(0xD83D)
                                  << u"\"\\ude80\\ud83d\""_s;
}

void TestOrderedJson::textEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(OrderedJson(text).toJson(), written);
}

void TestOrderedJson::numbers_data()
{
    // The column holds the finished value because the constructor argument decides the kind: 3
    // makes an integer and 3.0 a real, and the two are written differently.
    QTest::addColumn<OrderedJson>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("integer") << OrderedJson(3) << u"3"_s;
    // The lowest qint64 has no positive counterpart, so code that negated it before writing the
    // digits would overflow.
    QTest::newRow("large integer")
        << OrderedJson(std::numeric_limits<qint64>::min()) << u"-9223372036854775808"_s;
    // The .0 is what tells a reader that this was a real and not the integer 3.
    QTest::newRow("whole real") << OrderedJson(3.0) << u"3.0"_s;
    QTest::newRow("negative whole real") << OrderedJson(-12.0) << u"-12.0"_s;
    // Negative zero equals zero in a comparison and loses its sign in an integer, so a shortcut
    // for whole numbers has to take care of it.
    QTest::newRow("negative zero") << OrderedJson(-0.0) << u"-0.0"_s;
    // The fewest digits that read back as the same double are written, not the longer exact
    // expansion of 0.1.
    QTest::newRow("shortest fraction") << OrderedJson(0.1) << u"0.1"_s;
    QTest::newRow("thirds") << OrderedJson(1.0 / 3) << u"0.3333333333333333"_s;
    // The .0 for whole reals must not be added after an exponent: 1e+21.0 is not a JSON number.
    QTest::newRow("exponent stays valid") << OrderedJson(1e21) << u"1e+21"_s;
    // JSON has no notation for NaN, so null stands in. numbers() leaves this text out of its
    // read-back check because it is no number.
    QTest::newRow("not finite") << OrderedJson(std::numeric_limits<double>::quiet_NaN())
                                << u"null"_s;
    QTest::newRow("booleans") << OrderedJson(false) << u"false"_s;
    QTest::newRow("absent optional") << OrderedJson(std::optional<double>()) << u"null"_s;
}

// The text comparison is the strict one. QCOMPARE accepts doubles that are nearly equal, so
// reading the number back adds a check of the value but could not replace the check of the digits.
void TestOrderedJson::numbers()
{
    QFETCH(OrderedJson, value);
    QFETCH(QString, written);
    QCOMPARE(value.toJson(), written);
    // Every number reads back as the same value.
    if (value.type() == OrderedJson::Type::Real && written != "null"_L1)
        QCOMPARE(written.toDouble(), value.real());
}

void TestOrderedJson::layoutKeepsOrderAndIndentsByTwo()
{
    // A default value is null, as the second array element below shows, and the first insert turns
    // it into an object. The names go in unsorted, zeta before alpha and b before a, so that
    // sorting would show.
    OrderedJson object;
    object.insert(u"zeta"_s, 1);
    object.insert(u"alpha"_s, OrderedJson::Array{OrderedJson(true), OrderedJson()});
    // Empty lists and objects close on the line they open, without a break between the brackets.
    object.insert(u"empty list"_s, OrderedJson::Array{});
    object.insert(u"empty object"_s, OrderedJson::Object{});
    object.insert(u"nested"_s, OrderedJson::Object{{u"b"_s, 2.5}, {u"a"_s, "x"}});
    // Each level adds two spaces, so array elements and nested members sit four in. No line break
    // follows the last brace.
    QCOMPARE(object.toJson(), u"{\n"
                              "  \"zeta\": 1,\n"
                              "  \"alpha\": [\n"
                              "    true,\n"
                              "    null\n"
                              "  ],\n"
                              "  \"empty list\": [],\n"
                              "  \"empty object\": {},\n"
                              "  \"nested\": {\n"
                              "    \"b\": 2.5,\n"
                              "    \"a\": \"x\"\n"
                              "  }\n"
                              "}"_s);
    // The compact layout drops the whitespace between tokens but keeps the order, and the space
    // inside a name such as "empty list" stays.
    QCOMPARE(object.toJson(OrderedJson::Layout::Compact),
             u"{\"zeta\":1,\"alpha\":[true,null],\"empty list\":[],\"empty object\":{},"
             "\"nested\":{\"b\":2.5,\"a\":\"x\"}}"_s);
}

void TestOrderedJson::insertReplacesInPlace()
{
    OrderedJson object;
    object.insert(u"a"_s, 1);
    object.insert(u"b"_s, 2);
    // The second insert changes the value, here even from integer to text, but the member keeps
    // its place. Removing and appending it would give b, a.
    object.insert(u"a"_s, "one");
    QCOMPARE(keysOf(object), (QStringList{"a", "b"}));
    QCOMPARE(object.value(u"a").text(), u"one"_s);
    // A missing name, and a value that is no object at all, both read as null. A lookup therefore
    // needs no check beforehand, but value() alone cannot tell a missing name from a stored null.
    QVERIFY(object.value(u"missing").isNull());
    QVERIFY(OrderedJson(5).value(u"a").isNull());
    // A value of another type is left alone.
    OrderedJson text("x");
    text.insert(u"a"_s, 1);
    text.append(2);
    QCOMPARE(text, OrderedJson("x"));
}

void TestOrderedJson::nodeFormMatchesTheRecordInFileOrder_data()
{
    QTest::addColumn<bool>("goal");
    QTest::addColumn<bool>("full");
    QTest::newRow("bare task") << false << false;
    QTest::newRow("task with every field") << false << true;
    QTest::newRow("goal with every field") << true << true;
}

// Checks the written node from two sides: its content against node.toJson(), and then its names in
// order. The first comparison is blind to order, the second to values.
void TestOrderedJson::nodeFormMatchesTheRecordInFileOrder()
{
    QFETCH(bool, goal);
    QFETCH(bool, full);
    // The fixed time and zone keep the result independent of the machine's clock and settings.
    const ScopedClock clock(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9, 123), berlin), berlin);
    Node node(u"node-1"_s, u" Title "_s, goal ? u"goal"_s : u"task"_s);
    node.sortOrder = 3;
    if (full) {
        node.body = u"Body\nline"_s;
        node.facets = {goal ? u" GOAL "_s : u"Task"_s};
        node.stars = 2;
        // The padded and blank strings here have no literal expectation. Whatever node.toJson()
        // makes of them, the ordered form has to make the same.
        node.status = u" "_s;
        node.deferDate = QDateTime(QDate(2025, 3, 8), QTime(9, 0), berlin);
        node.dueDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0), berlin);
        node.deadline = QDateTime(QDate(2025, 3, 10), QTime(17, 0), berlin);
        node.deadlineTime = u" 17:00 "_s;
        node.estimateMin = 30;
        node.laneOverride = u"  "_s;
        node.hold = true;
        node.parentId = u"node-0"_s;
        node.reminderDays = 0;
        node.projectId = u"proj-1"_s;
        node.area = u"Ideen"_s;
        node.recurrenceFreq = u"weekly"_s;
        node.recurrenceInterval = 2;
        node.recurrenceAnchor = u" "_s;
        node.recurrenceUntil = QDateTime(QDate(2025, 6, 30), QTime(0, 0), berlin);
        node.completedAt = QDateTime(QDate(2025, 3, 9), QTime(10, 0), berlin);
        node.fileSize = 1024;
        // The goal values are set for the task row as well, yet its expected names contain no
        // goal_ entry: the kind decides, not whether a value is there.
        node.goalStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0), berlin);
        node.goalCurrent = 2.0;
        node.goalTarget = 10.5;
        node.workspaceId = u" ws-1 "_s;
    }
    const OrderedJson written = export_records::toOrderedJson(node);
    QCOMPARE(reread(written), node.toJson());

    // The goal names follow the shared ones and workspace_id comes last. goal_end, goal_mode and
    // goal_unit are not set above but still expected, so an unset goal field keeps its name,
    // whereas an unset workspace_id is left out.
    QStringList order = test_support::nodePayloadKeys();
    if (goal)
        order << "goal_start"
              << "goal_end"
              << "goal_mode"
              << "goal_current"
              << "goal_target"
              << "goal_unit";
    if (full)
        order << "workspace_id";
    QCOMPARE(keysOf(written), order);
    // sort_order was set to 3 and must still be a real, while stars is an integer. reread() cannot
    // see this difference, so the types are checked on the written value.
    QCOMPARE(written.value(u"sort_order").type(), OrderedJson::Type::Real);
    QCOMPARE(written.value(u"stars").type(), OrderedJson::Type::Integer);
    if (goal)
        QCOMPARE(written.value(u"goal_current").toJson(), u"2.0"_s);
}

void TestOrderedJson::otherRecordsInFileOrder()
{
    const ScopedClock clock(QDateTime(QDate(2025, 3, 7), QTime(14, 5), berlin), berlin);
    const Project project(u"proj-1"_s, u"Arbeit"_s);
    // Only id and name were given; the other three names are written all the same.
    QCOMPARE(keysOf(export_records::toOrderedJson(project)),
             (QStringList{"id", "name", "color", "icon", "description"}));
    QCOMPARE(reread(export_records::toOrderedJson(project)), project.toJson());

    const QDateTime at(QDate(2025, 3, 7), QTime(9, 30), berlin);
    NodeComment comment(u"comm-1"_s, u"ws-1"_s, u"node-1"_s, u"Hi"_s, at, at);
    // Without a user or an author the two names are missing altogether. Once set, they are added
    // at the end and the first six keep their places.
    QCOMPARE(keysOf(export_records::toOrderedJson(comment)),
             (QStringList{"id", "workspace_id", "node_id", "content", "created_at", "updated_at"}));
    comment.userId = u"user-1"_s;
    comment.authorName = u"Anna"_s;
    const OrderedJson full = export_records::toOrderedJson(comment);
    QCOMPARE(keysOf(full), (QStringList{"id", "workspace_id", "node_id", "content", "created_at",
                                        "updated_at", "user_id", "author_name"}));
    QCOMPARE(reread(full), comment.toJson());

    const Edge edge(u"node-1"_s, u"node-2"_s, u"blocks"_s);
    // With three plain strings, one compact text covers names, order and values together.
    QCOMPARE(export_records::toOrderedJson(edge).toJson(OrderedJson::Layout::Compact),
             u"{\"from_node\":\"node-1\",\"to_node\":\"node-2\",\"type\":\"blocks\"}"_s);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
WEXO_TEST_GUILESS_MAIN(TestOrderedJson)
#include "tst_ordered_json.moc"
