/*
 * Holds node_rows::readNodeRows to the result of parsing the same bytes with QJsonDocument and
 * passing each row to Node::fromJson. Nodes from both sides are flattened to lists of strings
 * before they are compared, and the counts of skipped rows and the error text are checked beside
 * them. The tests on whole arrays cover refused rows, repeated texts and input that is no array of
 * rows. The last two build a page from fixture nodes, note where each row ends, then cut the page
 * or overwrite bytes and require the rows before the damage to be read unchanged.
 */
#include "node_fields.h"
#include "node_fixtures.h"
#include "odd_node_rows.h"
#include "records/node.h"
#include "records/node_rows.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the rows read as one by one through Node::fromJson: the nodes, and the number refused.
std::pair<QList<QStringList>, int> readOneByOne(const QByteArray &array)
{
    QList<QStringList> nodes;
    int skipped = 0;
    for (const QJsonValue row : QJsonDocument::fromJson(array).array()) {
        // toObject() gives an empty object for a row such as 17 or a list, so such a row reaches
        // Node::fromJson as {} and is judged there.
        const QStringList read = readOrError([&] { return Node::fromJson(row.toObject()); });
        if (read.first() == QLatin1String("error"))
            ++skipped;
        else
            nodes.append(read);
    }
    return {nodes, skipped};
}

QList<QStringList> fieldsOfAll(const QList<Node> &nodes)
{
    QList<QStringList> fields;
    for (const Node &node : nodes)
        fields.append(fieldsOf(node));
    return fields;
}

// The separator holds a line break and a space, so the reader also meets whitespace between rows.
QByteArray arrayOf(const QList<QByteArray> &rows)
{
    return '[' + rows.join(",\n ") + ']';
}

// Rows as a board page carries them, each ending at a known byte.
struct Page
{
    QByteArray text;
    // Offsets just past each row's closing brace, in ascending order, which the binary search in
    // checkRowsBeforeDamage needs.
    QList<qsizetype> rowEnds;
};

Page pageOf(const QList<Node> &nodes)
{
    Page page{"[", {}};
    for (const Node &node : nodes) {
        // A text of size 1 is only the opening bracket, so the first row gets no comma before it.
        if (page.text.size() > 1)
            page.text += ',';
        page.text += QJsonDocument(node.toJson()).toJson(QJsonDocument::Compact);
        page.rowEnds.append(page.text.size());
    }
    page.text += ']';
    return page;
}

// The rows that end before `damage` must all be read, first in the result and as they read
// from the intact page.
void checkRowsBeforeDamage(const Page &page, const QList<QStringList> &intact, qsizetype damage,
                           const NodeRowsRead &read)
{
    // Counts the row ends that are at or below the damage. An end is one past the row's last byte,
    // so with ends 40 and 81, damage at byte 40 leaves the first row whole and gives 1, while
    // damage at 39 gives 0.
    const auto before =
        qsizetype(std::upper_bound(page.rowEnds.cbegin(), page.rowEnds.cend(), damage) -
                  page.rowEnds.cbegin());
    // The size comes first because first(before) needs that many nodes. More nodes than that are
    // allowed, since a row after the damage may still be readable.
    QVERIFY2(read.nodes.size() >= before, qPrintable(QString::number(damage)));
    QCOMPARE(fieldsOfAll(read.nodes.first(before)), intact.first(before));
}

// Thousands of damaged pages would each log their damage.
struct QuietReader
{
    // Filter rules hold for the whole process, so the destructor clears them; otherwise this
    // category would stay silent in later tests.
    QuietReader() { QLoggingCategory::setFilterRules(u"wexo.node_rows=false"_s); }
    ~QuietReader() { QLoggingCategory::setFilterRules(QString()); }
};

} // namespace

// node_rows::readNodeRows, the streaming reader of node pages, against Node::fromJson.
class TestNodeRows : public QObject
{
    Q_OBJECT

    ScopedClock _clock{utc("2025-03-05T11:00:00Z"), berlin};

private slots:
    void readsEachRowAsFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        for (const OddNodeRow &row : oddNodeRows())
            QTest::newRow(row.name) << row.json;
    }
    void readsEachRowAsFromJson()
    {
        QFETCH(QByteArray, json);
        const QByteArray array = arrayOf({json});
        const auto [nodes, skipped] = readOneByOne(array);
        const NodeRowsRead read = node_rows::readNodeRows(array);
        QCOMPARE(fieldsOfAll(read.nodes), nodes);
        // A refused row only raises the skipped count. The array around it is well formed, so the
        // error stays empty.
        QCOMPARE(read.skipped, skipped);
        QCOMPARE(read.error, QString());
    }

    void keepsTheRowsAroundRefusedOnes()
    {
        QList<QByteArray> rows;
        for (const OddNodeRow &row : oddNodeRows())
            rows.append(row.json);
        rows.insert(3, "17");
        // The list holds an object that would pass as a row by itself. The reader has to skip the
        // whole list as one refused row, not pick the object out of it.
        rows.insert(5, "[{\"id\":\"in a list\",\"title\":\"x\"}]");
        rows.append("\"text\"");
        const QByteArray array = arrayOf(rows);
        const auto [nodes, skipped] = readOneByOne(array);
        // The three rows added above are no objects, so a count of four needs at least one refused
        // row from oddNodeRows() too.
        QVERIFY(skipped >= 4);
        const NodeRowsRead read = node_rows::readNodeRows(array);
        QCOMPARE(fieldsOfAll(read.nodes), nodes);
        QCOMPARE(read.skipped, skipped);
        QCOMPARE(read.error, QString());
    }

    // Texts repeated row after row are shared; lookalikes in other encodings must not be.
    void repeatedTextsStayTheirOwn()
    {
        QList<QByteArray> rows;
        // The second title is what the first becomes when its two UTF-8 bytes are taken for
        // Latin-1 and encoded again. The first then returns after it, and "e" stands next to both
        // its repeat and its capital. Each text is used as title and as facet.
        for (const char *title : {"\xc3\xa9", "\xc3\x83\xc2\xa9", "\xc3\xa9", "e", "e", "E"})
            rows.append("{\"id\":\"n\",\"title\":\"" + QByteArray(title) + "\",\"facets\":[\"" +
                        QByteArray(title) + "\"]}");
        const QByteArray array = arrayOf(rows);
        QCOMPARE(fieldsOfAll(node_rows::readNodeRows(array).nodes), readOneByOne(array).first);
    }

    void textThatIsNoArrayOfRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("error");
        for (const NodePageCase &page : nodePageCases())
            QTest::newRow(page.name) << page.text << page.nodes << page.skipped << page.error;
    }
    void textThatIsNoArrayOfRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, nodes);
        QFETCH(int, skipped);
        QFETCH(bool, error);
        const NodeRowsRead read = node_rows::readNodeRows(text);
        QCOMPARE(read.nodes.size(), nodes);
        QCOMPARE(read.skipped, skipped);
        // Only the presence of an error is compared, not its wording.
        QCOMPARE(!read.error.isEmpty(), error);
    }

    void logsWhyARowIsSkipped()
    {
        // The expected message has to be announced before the call, and the test fails if it never
        // comes. Rows are numbered from 0, so "row 1" is the second one, whose stars are no whole
        // number.
        QTest::ignoreMessage(QtWarningMsg, "row 1 skipped: \"stars\" must be whole number");
        const NodeRowsRead read = node_rows::readNodeRows(
            "[{\"id\":\"n1\",\"title\":\"x\"},{\"id\":\"n2\",\"title\":\"x\",\"stars\":1.5}]");
        QCOMPARE(read.skipped, 1);
    }

    // Damaged pages never crash the reader, and every row before the damage survives.
    void everyPrefixKeepsTheRowsBeforeIt()
    {
        const QuietReader quiet;
        const Page page = pageOf(fixtureNodes());
        const QList<QStringList> intact = fieldsOfAll(fixtureNodes());
        QCOMPARE(fieldsOfAll(node_rows::readNodeRows(page.text).nodes), intact);
        // Stops short of the full size, so each prefix, the empty one included, lacks the closing
        // bracket and must report an error. The prefix size serves as the damage offset: a row
        // that ends exactly there is complete.
        for (qsizetype size = 0; size < page.text.size(); ++size) {
            const NodeRowsRead read = node_rows::readNodeRows(page.text.first(size));
            QVERIFY(!read.error.isEmpty());
            checkRowsBeforeDamage(page, intact, size, read);
        }
    }

    void randomByteFlipsKeepTheRowsBeforeThem()
    {
        const QuietReader quiet;
        const Page page = pageOf(fixtureNodes());
        const QList<QStringList> intact = fieldsOfAll(fixtureNodes());
        // The fixed seed gives the same damage on each run, so a failing round can be repeated.
        QRandomGenerator random(20250305);
        for (int round = 0; round < 3000; ++round) {
            QByteArray text = page.text;
            qsizetype first = text.size();
            // The upper bound is exclusive, so a round overwrites one to three bytes.
            for (int flip = int(random.bounded(1, 4)); flip > 0; --flip) {
                const auto at = qsizetype(random.bounded(int(text.size())));
                // The new byte may equal the old one or leave valid JSON behind, so no error is
                // demanded here, unlike for the prefixes.
                text[at] = char(random.bounded(256));
                // Rows are only promised up to the lowest overwritten offset, whatever the order
                // in which the offsets are drawn.
                first = std::min(first, at);
            }
            checkRowsBeforeDamage(page, intact, first, node_rows::readNodeRows(text));
        }
    }

private:
    // A few nodes in the shapes a page carries: a full goal, plain tasks, a note.
    static QList<Node> fixtureNodes()
    {
        // The quotes and the line break below need escapes in JSON, and the accented letter takes
        // more than one byte, so byte offsets differ from character counts.
        Node task(QStringLiteral("task-1"), QStringLiteral("Write \"the\" plan \u00e9"));
        task.parentId = QStringLiteral("goal-1700000000000");
        task.estimateMin = 25;
        task.dueDate = utc("2025-03-06T09:00:00.000Z");
        Node note(QStringLiteral("note-1"), QStringLiteral("Notes"), QStringLiteral("note"));
        note.body = QStringLiteral("line\nline");
        QList<Node> nodes{fullGoal(), task, note, Node(QStringLiteral("task-2"), QString())};
        // Read back once, so that the intact reading is the page's own.
        for (Node &node : nodes)
            node = Node::fromJson(node.toJson());
        return nodes;
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeRows)
#include "tst_node_rows.moc"
