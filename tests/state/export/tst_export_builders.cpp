// The export files, compared byte for byte with the files under golden/.
#include "export/export_builders.h"
#include "export/export_reading.h"
#include "export/export_records.h"
#include "records/edge.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace export_builders;

namespace {

// 13:05:09.123 in UTC, since Berlin is one hour ahead in early March. The one-digit day, month,
// minute and second show whether the output pads them, and the milliseconds show whether they are
// kept.
const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5, 9, 123), berlin);

using Members = OrderedJson::Object;

// Compares with the golden file; WEXO_UPDATE_GOLDEN=1 writes it instead.
bool matchesGolden(const QString &text, const QString &name)
{
    QFile file(QStringLiteral(WEXO_EXPORT_GOLDEN_DIR "/") + name);
    // The comparison works on UTF-8 bytes, and the file is opened without the Text flag, so line
    // endings count as they are on disk.
    const QByteArray actual = text.toUtf8();
    // In this mode nothing is compared: each golden check passes once its file could be opened,
    // whatever the builder produced. The new files have to be read by eye, and the tests run again
    // without the variable.
    if (qEnvironmentVariableIntValue("WEXO_UPDATE_GOLDEN") == 1) {
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(actual);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "no golden file" << file.fileName();
        return false;
    }
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return true;
    // Finds the first byte that differs. If one text is merely the beginning of the other, the
    // loop stops at the shorter length, which is then the place reported.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // Shows up to 40 bytes before the difference and 80 from it on. Near the start the position
    // turns negative and mid() cuts the window short: with at = 10 it asks for 120 bytes from -30
    // and gets the first 90. The window counts bytes, so it may split a character such as an
    // umlaut at its edges.
    qWarning().noquote() << name << "differs at byte" << at
                         << "\nexpected:" << expected.mid(at - 40, 120)
                         << "\nactual:  " << actual.mid(at - 40, 120);
    return false;
}

// Gives the fixtures a common base with a fixed colour; the lists of projects, folders, items,
// comments and links are left for the caller to fill.
ExportWorkspace workspace(const QString &id, const QString &name)
{
    ExportWorkspace exported;
    exported.id = id;
    exported.name = name;
    exported.color = u"#0284C7"_s;
    return exported;
}

// One workspace of every record kind, from the records themselves.
ExportWorkspace everyRecordKind()
{
    ExportWorkspace home = workspace(u"ws-1"_s, u"Zuhause 🏠"_s);
    home.icon = u"home"_s;
    home.projects = {export_records::toOrderedJson(Project(u"proj-1"_s, u"Arbeit"_s)),
                     export_records::toOrderedJson(Project(u"proj-2"_s, u"Büro"_s, u"#10B981"_s,
                                                           u"briefcase"_s, u"Räume und Möbel"_s))};
    home.folders = {u"General Notes"_s, u"Ideen"_s};

    Node task(u"node-1"_s, u"Tab\there, bell \u0007, lone "_s + QChar(0xD83D) + u" end"_s);
    task.workspaceId = u"ws-1"_s;
    task.body = u"Zeile eins\n\"zwei\" \\ drei 🚀"_s;
    task.stars = 2;
    task.sortOrder = 3;
    // Midnight in Berlin is 2025-03-06T23:00Z, so the UTC form of this date carries the day
    // before.
    task.dueDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0), berlin);
    task.estimateMin = 30;
    task.projectId = u"proj-1"_s;
    task.recurrenceFreq = u"weekly"_s;
    task.recurrenceInterval = 2;
    Node goal(u"node-2"_s, u"Größer werden"_s, u"goal"_s);
    goal.workspaceId = u"ws-1"_s;
    // A fraction here and a whole number in the task above: the same field has to be written
    // properly in both forms.
    goal.sortOrder = 1.5;
    goal.goalStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0), berlin);
    // The goal spans the change to summer time on 30 March. Its start is 23:00Z on 28 February,
    // one hour from UTC, but its end is 22:00Z on 30 March, two hours from UTC. A fixed offset
    // would get one of them wrong.
    goal.goalEnd = QDateTime(QDate(2025, 3, 31), QTime(0, 0), berlin);
    goal.goalCurrent = 3;
    goal.goalTarget = 10;
    goal.goalUnit = u"km"_s;
    Node note(u"note-1"_s, u"Idee"_s, u"note"_s);
    note.area = u"Ideen"_s;
    Node file(u"file-1"_s, u"scan.pdf"_s, u"file"_s);
    file.filePath = u"user/scan.pdf"_s;
    file.fileSize = 2048;
    file.fileMime = u"application/pdf"_s;
    file.status = u"done"_s;
    // The last millisecond of the local day, 22:59:59.999Z: rounding it up would move the
    // completion to 7 March.
    file.completedAt = QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59, 999), berlin);
    home.items = {export_records::toOrderedJson(task), export_records::toOrderedJson(goal),
                  export_records::toOrderedJson(note), export_records::toOrderedJson(file)};

    // The two times lie 15 minutes apart so that swapping them would show in the golden file.
    NodeComment comment(u"comm-1"_s, u"ws-1"_s, u"node-1"_s, u"Passt 👍"_s,
                        QDateTime(QDate(2025, 3, 7), QTime(9, 0), berlin),
                        QDateTime(QDate(2025, 3, 7), QTime(9, 15), berlin));
    comment.userId = u"user-1"_s;
    comment.authorName = u"Anna"_s;
    home.comments = {export_records::toOrderedJson(comment)};
    home.links = {export_records::toOrderedJson(Edge(u"node-1"_s, u"node-2"_s, u"blocks"_s))};
    return home;
}

// Loose rows as a backend or an older file may hold them.
QList<ExportWorkspace> csvWorkspaces()
{
    ExportWorkspace home = workspace(u"ws-1"_s, u" Home "_s);
    // One usable project, one whose name is only blanks and one entry that is no object at all.
    // The items below point at the first two (node-2 and node-4) and at proj-9, which is not in
    // the list (node-3).
    home.projects = {Members{{u"id"_s, "proj-1"}, {u"name"_s, "Arbeit"}},
                     Members{{u"id"_s, "proj-2"}, {u"name"_s, "  "}}, OrderedJson("not a map")};
    // Each row bends a few fields. Members are missing, null or of another type, such as hold as
    // the text "true" or stars as 2.0. Recurrence intervals run through 2, 1, 0, none, 3, the text
    // "3", and 5 beside an empty frequency. node-2 was completed at 23:30Z on 6 March, which is
    // 00:30 on 7 March in Berlin, and its body holds quotes and both kinds of line break. node-3
    // has an unpadded due date and a deadline without a time. The last entry is a bare number
    // instead of a row.
    home.items = {
        // The example row: the work-on instant is 7 March in Berlin.
        Members{{u"id"_s, "node-1"},
                {u"parent_id"_s, nullptr},
                {u"kind"_s, "task"},
                {u"title"_s, "Milk"},
                {u"body"_s, nullptr},
                {u"status"_s, "open"},
                {u"stars"_s, 2},
                {u"due_date"_s, "2025-03-06T23:00:00.000Z"},
                {u"deadline"_s, nullptr},
                {u"estimate_min"_s, 30},
                {u"hold"_s, false},
                {u"hard_start"_s, false},
                {u"defer_count"_s, 0},
                {u"recurrence_freq"_s, "weekly"},
                {u"recurrence_interval"_s, 2},
                {u"created_at"_s, "2025-03-01T08:00:00.000Z"},
                {u"completed_at"_s, nullptr}},
        Members{{u"id"_s, "node-2"},
                {u"parent_id"_s, "node-1"},
                {u"kind"_s, "task"},
                {u"title"_s, "Say \"hi\", then go"},
                {u"body"_s, "Line one\r\nLine \"two\"\n"},
                {u"status"_s, "done"},
                {u"project_id"_s, "proj-1"},
                {u"hard_start"_s, true},
                {u"recurrence_freq"_s, "weekly"},
                {u"recurrence_interval"_s, 1},
                {u"deadline"_s, "2025-03-10T16:00:00.000Z"},
                {u"deadline_time"_s, "17:00"},
                {u"completed_at"_s, "2025-03-06T23:30:00.000Z"}},
        Members{{u"id"_s, "note-1"},
                {u"kind"_s, "note"},
                {u"title"_s, "=HYPERLINK(\"x\")"},
                {u"status"_s, nullptr},
                {u"area"_s, "Ideen"},
                {u"hold"_s, "true"},
                {u"recurrence_freq"_s, "weekly"},
                {u"recurrence_interval"_s, 0},
                {u"sort_order"_s, 3.0}},
        Members{{u"id"_s, "node-3"},
                {u"title"_s, "No kind"},
                {u"project_id"_s, "proj-9"},
                {u"due_date"_s, "2025-3-7"},
                {u"deadline"_s, "2025-03-07"},
                {u"recurrence_freq"_s, "weekly"},
                {u"stars"_s, 2.0}},
        Members{{u"id"_s, "node-4"},
                {u"kind"_s, "goal"},
                {u"title"_s, "Goal"},
                {u"project_id"_s, "proj-2"},
                {u"recurrence_freq"_s, "weekly"},
                {u"recurrence_interval"_s, 3},
                {u"estimate_min"_s, -30}},
        Members{{u"id"_s, "node-5"},
                {u"title"_s, "Text interval"},
                {u"recurrence_freq"_s, " monthly "},
                {u"recurrence_interval"_s, "3"}},
        Members{{u"id"_s, "node-6"},
                {u"title"_s, "No frequency"},
                {u"recurrence_freq"_s, ""},
                {u"recurrence_interval"_s, 5}},
        OrderedJson(7),
    };
    // A workspace without items beside a full one, so the golden file also fixes what it adds to
    // the rows.
    ExportWorkspace empty = workspace(u"ws-2"_s, u"Nothing here"_s);
    return {home, empty};
}

// Puts id and kind first and appends the rest in the order given. Nothing is replaced, so passing
// a kind in more would give the object two; rows of another kind, or of none, are spelled out as
// Members instead.
Members task(const QString &id, std::initializer_list<OrderedJson::Member> more)
{
    Members members{{u"id"_s, id}, {u"kind"_s, "task"}};
    members.append(more);
    return members;
}

QList<ExportWorkspace> markdownWorkspaces()
{
    // A workspace whose name is only blanks and which has no items, placed first so that the full
    // one has to follow it.
    ExportWorkspace blank = workspace(u"ws-0"_s, u"  "_s);
    ExportWorkspace home = workspace(u"ws-1"_s, u"Home"_s);
    // Zeta, Arbeit, alpha is neither the case-sensitive order (Arbeit, Zeta, alpha) nor the
    // case-blind one (alpha, Arbeit, Zeta), so the golden files show which order the sections
    // take.
    home.projects = {Members{{u"id"_s, "p-zeta"}, {u"name"_s, "Zeta"}},
                     Members{{u"id"_s, "p-arbeit"}, {u"name"_s, "Arbeit"}},
                     Members{{u"id"_s, "p-alpha"}, {u"name"_s, "alpha"}}};
    // The tasks form a tree three levels deep: t-milk, t-buy, t-deep. Loop A and Loop B name each
    // other as parent and Self names itself, so a walk that starts only at tasks without a parent
    // would never reach them, and one that follows parents blindly would not end. t-orphan has no
    // kind, a blank title, a note as its parent and a project that is not listed. The notes of
    // area Ideen stand apart in the list, with other rows between them, and " Note " has blanks
    // and a capital in its kind.
    home.items = {
        task(u"t-milk"_s, {{u"title"_s, "Milk"},
                           {u"status"_s, "open"},
                           {u"stars"_s, 2},
                           {u"due_date"_s, "2025-03-06T23:00:00.000Z"},
                           {u"deadline"_s, "2025-03-10T16:00:00.000Z"},
                           {u"deadline_time"_s, "17:00"},
                           {u"estimate_min"_s, 30},
                           {u"recurrence_freq"_s, "weekly"},
                           {u"recurrence_interval"_s, 2},
                           {u"hold"_s, true},
                           {u"project_id"_s, "p-arbeit"},
                           {u"body"_s, "Line one\n\n  Line three "}}),
        // Under its parent although its project differs.
        task(u"t-buy"_s, {{u"title"_s, "Buy\nmilk"},
                          {u"status"_s, "done"},
                          {u"parent_id"_s, "t-milk"},
                          {u"project_id"_s, "p-zeta"}}),
        task(u"t-deep"_s, {{u"title"_s, "Deeper"},
                           {u"status"_s, "dropped"},
                           {u"parent_id"_s, "t-buy"},
                           {u"stars"_s, "3"}}),
        task(u"t-report"_s, {{u"title"_s, "Report"},
                             {u"project_id"_s, "p-zeta"},
                             {u"stars"_s, -1},
                             {u"estimate_min"_s, 0},
                             {u"hold"_s, "true"}}),
        task(u"t-call"_s,
             {{u"title"_s, "Call"}, {u"stars"_s, "many"}, {u"deadline_time"_s, "09:00"}}),
        Members{{u"id"_s, "t-plan"},
                {u"kind"_s, "goal"},
                {u"title"_s, "Plan"},
                {u"project_id"_s, "p-alpha"}},
        task(u"t-loop-a"_s, {{u"title"_s, "Loop A"}, {u"parent_id"_s, "t-loop-b"}}),
        task(u"t-loop-b"_s, {{u"title"_s, "Loop B"}, {u"parent_id"_s, "t-loop-a"}}),
        task(u"t-self"_s, {{u"title"_s, "Self"}, {u"parent_id"_s, "t-self"}}),
        Members{{u"id"_s, "t-orphan"},
                {u"title"_s, " "},
                {u"parent_id"_s, "n-idea"},
                {u"project_id"_s, "p-gone"}},
        Members{{u"id"_s, "n-idea"},
                {u"kind"_s, "note"},
                {u"title"_s, "Idea"},
                {u"area"_s, "Ideen"},
                {u"body"_s, "  First\nsecond  "}},
        Members{{u"id"_s, "n-loose"}, {u"kind"_s, " Note "}, {u"area"_s, nullptr}},
        Members{{u"id"_s, "l-site"}, {u"kind"_s, "link"}, {u"title"_s, "Site"}},
        Members{{u"id"_s, "f-scan"},
                {u"kind"_s, "file"},
                {u"title"_s, "scan.pdf"},
                {u"area"_s, "Archiv"},
                {u"parent_id"_s, "n-idea"}},
        Members{{u"id"_s, "n-last"},
                {u"kind"_s, "note"},
                {u"title"_s, "Last"},
                {u"area"_s, "Ideen"},
                {u"body"_s, "Text"}},
    };
    // Two comments on one task, the second with neither author nor text, then one on a note. The
    // last two name no node or one that is not among the items, so they have no entry to stand
    // under.
    home.comments = {
        Members{
            {u"node_id"_s, "t-milk"}, {u"author_name"_s, "Anna"}, {u"content"_s, "Looks\ngood"}},
        Members{{u"node_id"_s, "t-milk"}, {u"content"_s, nullptr}},
        Members{{u"node_id"_s, "n-idea"}, {u"author_name"_s, "Ben"}, {u"content"_s, "On a note"}},
        Members{{u"node_id"_s, ""}, {u"content"_s, "Nowhere"}},
        Members{{u"node_id"_s, "t-gone"}, {u"content"_s, "Nowhere either"}},
    };
    return {blank, home};
}

} // namespace

// Qt Test runs the private slots and fills the rows for a slot from the one of the same name
// ending in _data. A test and its table therefore have to be renamed together.
class TestExportBuilders : public QObject
{
    Q_OBJECT

private slots:
    void jsonOfNoWorkspace();
    void jsonOfEveryRecordKind();
    void csvRowsAndCells();
    void markdown_data();
    void markdown();
    void markdownOfNothing();
    void formulaCellsGetAnApostrophe_data();
    void formulaCellsGetAnApostrophe();
    void controlCharactersLeaveCells_data();
    void controlCharactersLeaveCells();
    void separatorsAndDirectionControlsLeaveEveryFile();
    void fileNames_data();
    void fileNames();
    void nameAndHeaderAtHalfPastMidnightEastOfUtc();
    void wholeNumbers_data();
    void wholeNumbers();
    void repeatedIdsWriteEachTaskOnce();
};

void TestExportBuilders::jsonOfNoWorkspace()
{
    // The clock needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the builder runs.
    const ScopedClock clock(moment, berlin);
    QVERIFY(matchesGolden(buildWexoExportJson(moment, u"workspace"_s, {}), u"empty.json"_s));
}

void TestExportBuilders::jsonOfEveryRecordKind()
{
    const ScopedClock clock(moment, berlin);
    QVERIFY(matchesGolden(buildWexoExportJson(moment, u"account"_s, {everyRecordKind()}),
                          u"every_record.json"_s));
}

void TestExportBuilders::csvRowsAndCells()
{
    // The CSV builder is passed neither a moment nor a zone, so the clock has to be in place
    // before it is called for the local days in the cells to be Berlin's.
    const ScopedClock clock(moment, berlin);
    QVERIFY(matchesGolden(buildWexoExportCsv(csvWorkspaces()), u"items.csv"_s));
    QVERIFY(matchesGolden(buildWexoExportCsv({}), u"empty.csv"_s));
}

void TestExportBuilders::markdown_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("golden");
    // Both rows use the same workspaces and the same moment, so the two golden files can differ
    // only through the language flag.
    QTest::newRow("English") << false << u"board_en.md"_s;
    QTest::newRow("German") << true << u"board_de.md"_s;
}

void TestExportBuilders::markdown()
{
    QFETCH(bool, german);
    QFETCH(QString, golden);
    const ScopedClock clock(moment, berlin);
    QVERIFY(matchesGolden(buildWexoExportMarkdown(moment, german, markdownWorkspaces()), golden));
}

void TestExportBuilders::markdownOfNothing()
{
    const ScopedClock clock(moment, berlin);
    // Without workspaces the header is the whole document. The time is cut to the minute:
    // 14:05:09.123 is written as 14:05.
    QCOMPARE(buildWexoExportMarkdown(moment, false, {}),
             u"# Wexo export\n\nGenerated: 2025-03-07 14:05\n\n"_s);
    // A workspace without tasks still gets its rule and heading, followed by a line saying that
    // there are none.
    QCOMPARE(buildWexoExportMarkdown(moment, true, {workspace(u"ws"_s, u"Leer"_s)}),
             u"# Wexo Export\n\nErstellt: 2025-03-07 14:05\n\n---\n\n## Leer\n\n"
             "_Keine Aufgaben._\n\n"_s);
}

void TestExportBuilders::formulaCellsGetAnApostrophe_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cell");
    // Spreadsheets may read a cell that starts with such a character as a formula. The apostrophe
    // goes inside the quotes, directly before the text.
    QTest::newRow("equals") << u"=1+1"_s << u"\"'=1+1\""_s;
    // Digits alone do not exempt a cell: this one keeps its apostrophe, unlike the negative
    // numbers further down.
    QTest::newRow("plus") << u"+49 30"_s << u"\"'+49 30\""_s;
    QTest::newRow("minus") << u"-x"_s << u"\"'-x\""_s;
    QTest::newRow("at") << u"@x"_s << u"\"'@x\""_s;
    QTest::newRow("tab") << u"\tx"_s << u"\"'\tx\""_s;
    QTest::newRow("carriage return") << u"\r=1"_s << u"\"'\r=1\""_s;
    // The apostrophe and the CSV quoting work together: it is put in front, and each quote inside
    // the text is doubled.
    QTest::newRow("quote inside") << u"=HYPERLINK(\"a\")"_s << u"\"'=HYPERLINK(\"\"a\"\")\""_s;
    // The first character decides, so an equals sign further in changes nothing.
    QTest::newRow("equals later") << u"a=b"_s << u"\"a=b\""_s;
    QTest::newRow("date") << u"2025-03-07"_s << u"\"2025-03-07\""_s;
    QTest::newRow("empty") << QString() << u"\"\""_s;
    // A leading minus is left alone when the whole text is a number, so -30 and -1.5 stay usable
    // as numbers. -1+A1 starts like one but goes on as a formula and gets the apostrophe.
    QTest::newRow("negative number") << u"-30"_s << u"\"-30\""_s;
    QTest::newRow("negative fraction") << u"-1.5"_s << u"\"-1.5\""_s;
    QTest::newRow("minus and formula") << u"-1+A1"_s << u"\"'-1+A1\""_s;
}

void TestExportBuilders::formulaCellsGetAnApostrophe()
{
    QFETCH(QString, title);
    QFETCH(QString, cell);
    QString written;
    // The cell is written into the first argument, which starts out empty, so written holds this
    // one cell with its quotes and no separator.
    _csvCell(written, title);
    QCOMPARE(written, cell);
}

void TestExportBuilders::controlCharactersLeaveCells_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cell");
    // Only the escape character itself goes; the printable rest of the sequence, [31m and [0m,
    // stays in the text.
    QTest::newRow("colour escape") << u"\x1b[31mred\x1b[0m"_s << u"\"[31mred[0m\""_s;
    QTest::newRow("bell, DEL and C1") << u"a\ab\x7f\u0085c\u009bd"_s << u"\"abcd\""_s;
    QTest::newRow("line breaks and tab stay") << u"a\r\nb\tc"_s << u"\"a\r\nb\tc\""_s;
    // Left out first, so a formula behind an escape still gets its apostrophe.
    QTest::newRow("formula behind an escape") << u"\x1b=1+1"_s << u"\"'=1+1\""_s;
    // The direction controls U+202E and U+202C vanish, while the line separator U+2028 becomes a
    // plain newline, so the two words do not run together.
    QTest::newRow("separator and override")
        << u"\u202Etxet\u202C Ende\u2028zwei"_s << u"\"txet Ende\nzwei\""_s;
    QTest::newRow("formula behind an isolate") << u"\u2066=1+1\u2069"_s << u"\"'=1+1\""_s;
}

void TestExportBuilders::separatorsAndDirectionControlsLeaveEveryFile()
{
    // A task made from a mail whose subject splits a row and turns the text round.
    const ScopedClock clock(moment, berlin);
    ExportWorkspace home = workspace(u"ws-1"_s, u"Post\u2029eingang"_s);
    Node task(u"node-1"_s, u"\u202Etxet\u202C Ende\u2028zwei"_s);
    // U+2067 and U+2069 enclose the Hebrew word and have to go; the right-to-left mark U+200F
    // after it has to stay.
    task.body = u"eins\u2029zwei \u2067\u05E9\u05DC\u05D5\u05DD\u2069\u200F"_s;
    home.items = {export_records::toOrderedJson(task)};
    NodeComment comment(u"comm-1"_s, u"ws-1"_s, u"node-1"_s, u"ok\u2028fine"_s, moment, moment);
    comment.authorName = u"\u202DAnna"_s;
    home.comments = {export_records::toOrderedJson(comment)};

    const QString json = buildWexoExportJson(moment, u"workspace"_s, {home});
    const QString csv = buildWexoExportCsv({home});
    const QString markdown = buildWexoExportMarkdown(moment, false, {home});
    for (const QString *file : {&json, &csv, &markdown}) {
        // The first range covers the line and paragraph separators U+2028 and U+2029 and the
        // controls U+202A to U+202E, the second the isolates U+2066 to U+2069. U+200F lies outside
        // both.
        QVERIFY(std::none_of(file->begin(), file->end(), [](QChar c) {
            return (c >= u'\u2028' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
        }));
        // The mark only steers its neighbours: right-to-left text keeps it.
        QVERIFY(file->contains(u'\u200F'));
    }
    // In JSON the separator ends up as the two characters \n inside the string, not as a real line
    // break.
    QVERIFY(json.contains(u"\"title\": \"txet Ende\\nzwei\""_s));
    // In CSV it is a real line break within the quotes, so title and body remain two neighbouring
    // cells of one row.
    QVERIFY(csv.contains(u"\"txet Ende\nzwei\",\"eins\nzwei "_s));
    // A heading, a task title and a comment each have to fit on one Markdown line, so there U+23CE
    // stands in for the break. The body may span lines: its break is kept and each line is
    // indented under the task.
    QVERIFY(markdown.contains(u"\n## Post \u23CE eingang\n"_s));
    QVERIFY(markdown.contains(u"\n- [ ] txet Ende \u23CE zwei"_s));
    QVERIFY(markdown.contains(u"\n  eins\n  zwei "_s));
    QVERIFY(markdown.contains(u"\n  - **Anna:** ok \u23CE fine\n"_s));
}

void TestExportBuilders::controlCharactersLeaveCells()
{
    // QFETCH looks up the columns of the running test by name, so this call reads the rows of
    // controlCharactersLeaveCells_data(). Both tables must keep the columns title and cell as
    // QString.
    formulaCellsGetAnApostrophe(); // the same cell, other rows
}

void TestExportBuilders::fileNames_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::newRow("account") << u"json"_s << u"account"_s
                             << u"wexo-export-account-2025-03-07.json"_s;
    // The scope is put in lower case and its blank becomes a dash; its own 2025 is kept in front
    // of the date.
    QTest::newRow("digits stay") << u"csv"_s << u"Team 2025"_s
                                 << u"wexo-export-team-2025-2025-03-07.csv"_s;
    // Nothing of this scope is left, so the dash that would join it to the date goes too.
    QTest::newRow("no letter, no dash") << u"md"_s << u"**"_s << u"wexo-export-2025-03-07.md"_s;
    QTest::newRow("trailing marks")
        << u"json"_s << u"My Workspace!!"_s << u"wexo-export-my-workspace-2025-03-07.json"_s;
    // Letters outside a to z count as separators. The Ü at the front would give a leading dash,
    // which is dropped, leaving "ber"; the ü inside leaves "b-ro".
    QTest::newRow("umlauts") << u"md"_s << u"Über Büro"_s
                             << u"wexo-export-ber-b-ro-2025-03-07.md"_s;
    // The blank, slash and blank between the words make one dash, not three, and the outer blanks
    // make none.
    QTest::newRow("blanks around")
        << u"csv"_s << u" Q3 / Planung "_s << u"wexo-export-q3-planung-2025-03-07.csv"_s;
    QTest::newRow("emoji") << u"json"_s << u"🚀🚀 Launch 🚀"_s
                           << u"wexo-export-launch-2025-03-07.json"_s;
    QTest::newRow("empty") << u"json"_s << QString() << u"wexo-export-2025-03-07.json"_s;
}

void TestExportBuilders::fileNames()
{
    QFETCH(QString, extension);
    QFETCH(QString, scope);
    QFETCH(QString, name);
    const ScopedClock clock(moment, berlin);
    QCOMPARE(buildExportFileName(extension, moment, scope), name);
}

void TestExportBuilders::nameAndHeaderAtHalfPastMidnightEastOfUtc()
{
    // 00:30 in Berlin on 7 March is still 23:30 on 6 March in UTC, so a builder that takes the day
    // from the wrong zone is off by one.
    const QDateTime early(QDate(2025, 3, 7), QTime(0, 30), berlin);
    const ScopedClock clock(early, berlin);
    QCOMPARE(buildExportFileName(u"json"_s, early, u"account"_s),
             u"wexo-export-account-2025-03-07.json"_s);
    // The same moment handed over in UTC names the same local day.
    QCOMPARE(buildExportFileName(u"md"_s, early.toUTC(), u"account"_s),
             u"wexo-export-account-2025-03-07.md"_s);
    const QString json = buildWexoExportJson(early, u"account"_s, {});
    // The JSON timestamp is in UTC and so shows 6 March, while the file name and the Markdown
    // header show the local 7 March.
    QVERIFY2(json.contains(u"\"generated_at\": \"2025-03-06T23:30:00.000Z\","_s), qPrintable(json));
    QVERIFY(buildWexoExportMarkdown(early, false, {}).contains(u"Generated: 2025-03-07 00:30\n"_s));
}

void TestExportBuilders::wholeNumbers_data()
{
    QTest::addColumn<OrderedJson>("value");
    QTest::addColumn<std::optional<qint64>>("number");
    using N = std::optional<qint64>;
    QTest::newRow("integer") << OrderedJson(-4) << N(-4);
    // Cut toward zero: rounding, or taking the next lower whole number, would give -3.
    QTest::newRow("real toward zero") << OrderedJson(-2.7) << N(-2);
    // A qint64 ends near 9.2e18, and converting a larger double to it is undefined in C++, so the
    // range has to be checked before the conversion. N() stands for no number.
    QTest::newRow("real too large") << OrderedJson(1e30) << N();
    // Text may have blanks around it and a plus sign in front.
    QTest::newRow("signed text") << OrderedJson(" +3 ") << N(3);
    QTest::newRow("negative text") << OrderedJson("-12") << N(-12);
    // Text is stricter than a real number: a fraction is refused even when it is zero, although
    // the real -2.7 above is cut.
    QTest::newRow("text with a fraction") << OrderedJson("3.0") << N();
    QTest::newRow("sign alone") << OrderedJson("-") << N();
    // Twenty nines exceed the largest qint64, 9223372036854775807; the result is no number, not
    // the nearest limit.
    QTest::newRow("text beyond range") << OrderedJson("99999999999999999999") << N();
    QTest::newRow("boolean") << OrderedJson(true) << N();
    QTest::newRow("null") << OrderedJson() << N();
}

void TestExportBuilders::wholeNumbers()
{
    QFETCH(OrderedJson, value);
    QFETCH(std::optional<qint64>, number);
    QCOMPARE(_intOrNull(value), number);
}

void TestExportBuilders::repeatedIdsWriteEachTaskOnce()
{
    // The second "a" hangs under the first and so under itself.
    ExportWorkspace repeated = workspace(u"ws"_s, u"W"_s);
    // Looking up children by id finds Second and Child under "a", and Second has that id as well.
    // Without a record of what was written, Second would list itself and Child again, without end.
    repeated.items = {task(u"a"_s, {{u"title"_s, "First"}}),
                      task(u"a"_s, {{u"title"_s, "Second"}, {u"parent_id"_s, "a"}}),
                      task(u"b"_s, {{u"title"_s, "Child"}, {u"parent_id"_s, "a"}})};
    const ScopedClock clock(moment, berlin);
    const QString markdown = buildWexoExportMarkdown(moment, false, {repeated});
    // Matching the end of the document also proves that no task follows a second time; Child
    // stands under First and not once more under Second.
    QVERIFY2(
        markdown.endsWith(u"### No project\n\n- [ ] First\n  - [ ] Second\n  - [ ] Child\n\n"_s),
        qPrintable(markdown));
}

WEXO_TEST_GUILESS_MAIN(TestExportBuilders)
#include "tst_export_builders.moc"
