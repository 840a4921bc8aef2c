/*
 * Holds two tables of JSON input for tests: single objects with no expected outcome beside them,
 * and whole page texts with the counts and error flag they must yield. A test that walks the first
 * table has to take its expectation from elsewhere, while the second table carries its own. Each
 * table is built on the first call of its function and handed out by const reference. Because of
 * the unnamed namespace, every source file that includes this gets its own copy.
 */
#pragma once

// Node rows with odd values: missing keys, nulls, wrong types, instants in many shapes, odd
// texts and numbers. Every way of reading a row is held to Node::fromJson over these.

#include <QByteArray>
#include <QList>

namespace {

struct OddNodeRow
{
    // Only the pointer is stored, so it must point at text that outlives the table, as the string
    // literals below do.
    const char *name;
    // Kept as unparsed bytes, because repeated keys, 2.0 against 2, blanks and escapes would no
    // longer be visible once the text had become a QJsonObject.
    QByteArray json;
};

// The function-local static is built once, on first use, so it does not depend on the order in
// which other globals are set up. References to the list or its rows stay valid until the program
// shuts down.
inline const QList<OddNodeRow> &oddNodeRows()
{
    static const QList<OddNodeRow> rows{
        {"stored row",

         R"({"id":"n1","title":"Write","kind":"task","status":"open","stars":2,"hold":false,)"
         R"("sort_order":3.5,"estimate_min":30,"due_date":"2025-03-06T09:00:00.000Z",)"
         R"("created_at":"2025-03-01T08:00:00.000Z","updated_at":"2025-03-02T08:00:00.000Z",)"
         R"("touched_at":"2025-03-02T08:00:00.000Z","recurrence_until":"2025-04-01",)"
         R"("goal_start":"2025-03-01","parent_id":"box","workspace_id":"ws"})"},
        {"instants in odd shapes",

         R"({"id":"n1","title":"","defer_date":" 2025-03-05 ","due_date":"20250305T1000",)"
         R"("deadline":"2025-03-05T10:00+0100","completed_at":"garbage","goal_end":"",)"
         R"("created_at":"2025-02-30","updated_at":"2025-03-30T02:30:00","touched_at":" "})"},
        {"own values first",

         R"({"id":"n1","title":"x","own_due_date":"2025-03-07","due_date":"2025-03-08",)"
         R"("own_deadline":null,"deadline":"2025-03-09","projectId":"p2","project_id":null,)"
         R"("own_stars":null,"stars":1,"score":null,"container_score":12.5,"lane":"m"})"},
        {"odd texts",

         "{\"id\":\"\",\"title\":\"\\ud800 \\u00c4rger \\ud83d\\ude00\",\"body\":\"a\\u0000b\","
         "\"kind\":\" Goal \",\"status\":\"\",\"deadline_time\":\"25:99\",\"path\":\"a/b\"}"},
        {"negative zero and big numbers",

         R"({"id":"n1","title":"x","sort_order":-0.0,"file_size":1e300,"reminder_days":-2.7,)"
         R"("goal_current":-0.0,"defer_count":9007199254740992})"},
        {"numbers of many digits and far exponents",
         R"({"id":"n1","title":"x","sort_order":0.000000000000000000000000000000000000000,)"
         R"("goal_current":1e-300,"goal_target":123456789012345678901234567890e-20,)"
         R"("stars":99999999999999999999,"file_size":-9223372036854775808})"},
        {"text stars", R"({"id":"n1","title":"x","stars":"3"})"},
        {"text hold", R"({"id":"n1","title":"x","hold":"true"})"},
        {"text facets", R"({"id":"n1","title":"x","facets":"task"})"},
        {"text sort_order", R"({"id":"n1","title":"x","sort_order":"1"})"},
        {"number body", R"({"id":"n1","title":"x","body":1})"},
        {"number due_date", R"({"id":"n1","title":"x","due_date":20250305})"},
        {"number instant", R"({"id":"n1","title":"x","created_at":20250305})"},
        {"null id", R"({"id":null,"title":"x"})"},
        {"missing title", R"({"id":"n1"})"},
        {"unknown keys", R"({"id":"n1","title":"x","colour":"red"})"},
        {"instants with and without zone, micro- and milliseconds",
         R"({"id":"n1","title":"x","created_at":"2025-01-02T03:04:05.123456+00:00",)"
         R"("updated_at":"2025-01-02T03:04:05.123Z","touched_at":"2025-01-02 03:04:05.1",)"
         R"("defer_date":"2025-01-02T03:04:05","completed_at":"2025-01-02T03:04:05.999999-05:30",)"
         R"("goal_start":"2025-01-02T03:04Z","goal_end":"20250102","recurrence_until":"2025-01-02"})"},
        {"whole numbers spelt as reals",
         R"({"id":"n1","title":"x","stars":2.0,"defer_count":1e2,"sort_order":-0,)"
         R"("recurrence_interval":3.9,"estimate_min":-0.5,"score":-1E-2,"min_score":1.7976931348623157e308,)"
         R"("max_score":5e-324,"goal_target":18446744073709551615,"file_size":-9223372036854775808})"},
        {"fraction under a whole-number key", R"({"id":"n1","title":"x","stars":2.5})"},
        {"facets of other values",
         R"({"id":"n1","title":"x","facets":["goal",1,2.5,true,null,["a"],{"b":1,"a":[]}]})"},
        {"empty facets", R"({"id":"n1","title":"x","kind":"note","facets":[]})"},
        {"facets then kind", R"({"id":"n1","title":"x","facets":["goal","task"],"kind":"task"})"},
        {"lists and objects under other keys",
         R"({"id":"n1","title":"x","created_at":{"at":"2025-01-02"},"defer_date":["2025-01-02"],)"
         R"("colour":{"deep":[[{"x":[1,2]}]]},"path":"p"})"},
        {"object title", R"({"id":"n1","title":{"text":"x"}})"},
        {"list hold", R"({"id":"n1","title":"x","hold":[true]})"},
        {"repeated keys, the last wins",
         R"({"id":"n0","title":"x","id":"n1","stars":3,"stars":null,"body":"a","body":"b"})"},
        {"escapes", "{\"id\":\"n\\/1\",\"title\":\"tab\\t quote\\\" back\\\\ \\b\\f\\n\\r\","
                    "\"body\":\"\\u00e9\\u20ac \xc3\xa9\xe2\x82\xac \xf0\x9f\x98\x80\"}"},
        {"blanks everywhere, escapes across long texts, instants in the wire shape that do not "
         "exist, whole numbers around 18 digits",
         "\t{ \"id\" : \"n1\" ,\r\n \"title\":\"0123456789abcdef\\\"0123456789abcde\\\\"
         "\\u00e4\\ud83d\\ude00 end\" , \"created_at\":\"2025-02-30T10:00:00.000Z\",\n"
         "\"updated_at\":\"2025-13-01T10:00:00.000Z\",\"touched_at\":\"2024-02-29T23:59:59.999Z\","
         "\"defer_count\":-0,\"stars\":123456789012345678,\"file_size\":1234567890123456789,"
         "\"reminder_days\":-999999999999999999,\"sort_order\":-12.50 }"},
        {"flags and nulls",
         R"({"id":"n1","title":"x","own_hold":null,"hold":true,"hard_start":null,)"
         R"("kind":null,"status":null,"recurrence_anchor":null,"facets":null})"},
    };
    return rows;
}

// Texts that are not a clean array of rows, with what survives of them.
struct NodePageCase
{
    const char *name;
    // Bytes rather than a QString, since one case holds 0xff, which cannot occur in UTF-8 and
    // would not survive a conversion.
    QByteArray text;
    // Rows that must come out as nodes, including those read before an error: text after the
    // closing bracket still leaves 1.
    int nodes;
    // Rows that were begun but gave no node. A cut in the middle of the second row counts as 1,
    // whereas a cut just after the comma has begun no further row and counts as 0.
    int skipped;
    // Tells whether the text as a whole failed, independently of skipped: the surrogate case skips
    // a row without an error, and the cut between rows is an error with nothing skipped.
    bool error;
};

inline const QList<NodePageCase> &nodePageCases()
{
    // The surrogate case has four rows and expects 3 nodes and 1 skipped, so the row after the bad
    // one must still be read. The deep case puts 100,000 open brackets under an unknown key; a
    // reader that called itself once per bracket could run out of stack, even though it has no use
    // for the value. An empty text is an error, but an array with only a blank in it is not.
    static const QList<NodePageCase> cases{
        {"empty array", QByteArray(" [ ] "), 0, 0, false},
        {"empty text", QByteArray(), 0, 0, true},
        {"object", QByteArray(R"({"id":"n1","title":"x"})"), 0, 0, true},
        {"number", QByteArray("5"), 0, 0, true},
        {"text after the array", QByteArray(R"([{"id":"n1","title":"x"}] [])"), 1, 0, true},
        {"cut inside a row", QByteArray(R"([{"id":"n1","title":"x"},{"id":"n2","tit)"), 1, 1, true},
        {"cut between rows", QByteArray(R"([{"id":"n1","title":"x"},)"), 1, 0, true},
        {"not UTF-8",
         QByteArray("[{\"id\":\"n1\",\"title\":\"x\"},"
                    "{\"id\":\"n2\",\"title\":\"\xff\"}]"),
         1, 1, true},
        {"lone surrogate, then more rows",
         QByteArray(R"([{"id":"n1","title":"x"},{"id":"n2","title":"\udc00 \ud800"},)"
                    R"({"id":"n3","title":"x","stars":"3"},{"id":"n4","title":"x"}])"),
         3, 1, false},
        {"deep nesting",
         QByteArray(R"([{"id":"n1","title":"x"},{"id":"n2","title":"x","colour":)") +
             QByteArray(100'000, '['),
         1, 1, true},
    };
    return cases;
}

} // namespace
