/*
 * Checks how one typed line is split into tokens and what title, goal flag, project, stars, effort
 * and date come out of it. Results are turned into short texts by describeTokens and
 * describeFields, so a row can state all it expects and a failure shows the difference at once.
 * Each call gets its day and its project list as arguments, so nothing depends on the clock.
 * Further slots check token positions, the key by which projects are compared, the list of
 * matching projects, and the removal of one kind of token from a line.
 */
#include "rules/quick_capture_parser.h"
#include "test_registry.h"

#include <QTest>

using namespace quick_capture_parser;

namespace {

// A Wednesday.
const QDate kToday(2025, 6, 11);

// The names are picked for their keys: "marketing", "marketresearch", "hausbau", "kücheneu" and
// "marketingteam". "mark" begins three of them, "marketr" one, and "marketing" is both a whole key
// and the start of p5's. Many rows rest on this, so a new project can change their results.
const QList<Project> &projects()
{
    static const QList<Project> list{
        Project("p1", "Marketing"), Project("p2", "Market research"), Project("p3", "Haus-Bau"),
        Project("p4", "Küche_Neu"), Project("p5", "Marketing Team"),
    };
    return list;
}

// "kind:word", with ">value" when a text token's title text differs from what was typed.
QStringList describeTokens(const QuickCaptureResult &result)
{
    QStringList out;
    for (const QuickCaptureToken &token : result.tokens) {
        QString line = token.kind + u':' + token.word;
        // For a text token the value is what goes into the title, so it is shown where it differs:
        // "\#1" gives "text:\#1>#1". Other kinds must leave it empty; if one does not, the extra
        // words make the comparison fail.
        if (token.kind == QuickCaptureTokenKind::text && token.value != token.word)
            line += u'>' + token.value;
        else if (token.kind != QuickCaptureTokenKind::text && !token.value.isEmpty())
            line += QStringLiteral(" (unexpected value ") + token.value + u')';
        out.append(line);
    }
    return out;
}

// The fields the line set, in a fixed order; absent fields are left out.
QString describeFields(const QuickCaptureResult &result)
{
    // Because set fields are listed and the others are not, a row also fails when the parser sets
    // a field it should have left alone.
    QStringList out;
    if (result.projectId)
        out.append(QStringLiteral("project=") + *result.projectId);
    // The quotes keep a field that is set but empty visible: "Buy #" gives unmatched="", which is
    // not the same as no field.
    if (result.unmatchedProject)
        out.append(QStringLiteral("unmatched=\"%1\"").arg(*result.unmatchedProject));
    if (result.stars)
        out.append(QStringLiteral("stars=%1").arg(*result.stars));
    if (result.effortMinutes)
        out.append(QStringLiteral("effort=%1").arg(*result.effortMinutes));
    if (result.date)
        out.append(QStringLiteral("date=") + result.date->toString(Qt::ISODate));
    return out.join(u' ');
}

// Keeps the order of the list, so comparing the ids also checks the order of the matches.
QStringList projectIds(const QList<Project> &list)
{
    QStringList ids;
    for (const Project &p : list)
        ids.append(p.id);
    return ids;
}

} // namespace

class TestQuickCaptureParser : public QObject
{
    Q_OBJECT

private slots:
    // A slot with a _data partner runs once per row. The two without one run a single time and
    // build their input themselves.
    void parsesLine_data();
    void parsesLine();
    void tokenRangesCountUtf16Units();
    void sameKeyTwiceMatchesNoProject();
    void projectKey_data();
    void projectKey();
    void matchesProjects_data();
    void matchesProjects();
    void stripsKind_data();
    void stripsKind();
};

void TestQuickCaptureParser::parsesLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("isGoal");
    QTest::addColumn<QString>("fields");

    // Values are streamed by position, so the order inside must follow the addColumn calls above,
    // not the order of these parameters, where the two with defaults come last.
    const auto row = [](const char *name, const QString &line, const QStringList &tokens,
                        const QString &title, const QString &fields, bool isGoal = false,
                        QDate today = kToday) {
        QTest::newRow(name) << line << today << tokens << title << isGoal << fields;
    };

    // Blank lines. ECMAScript white space includes no-break, ideographic and zero-width no-break.
    row("empty", "", {}, "", "");
    row("blank", "  \t  ", {}, "", "");
    row("unicode blanks only", u"\u00A0\u3000\uFEFF\u2028"_qs, {}, "", "");
    // The title is the text words joined by single blanks, not a cut from the line.
    row("leading trailing repeated blanks", "   Buy \t  milk   ", {"text:Buy", "text:milk"},
        "Buy milk", "");
    row("no-break space separates", u"Buy\u00A0milk\u2003now"_qs,
        {"text:Buy", "text:milk", "text:now"}, "Buy milk now", "");

    // Goal prefix: first word only, either language, any case, glued or spaced.
    row("ziel glued", "Ziel:Umzug planen", {"goal:Ziel:", "text:Umzug", "text:planen"},
        "Umzug planen", "", true);
    // The token is the prefix alone, with or without a blank after it, so this gives the same kind
    // of token as the glued form.
    row("goal spaced", "goal: Buy milk", {"goal:goal:", "text:Buy", "text:milk"}, "Buy milk", "",
        true);
    row("goal upper case", "GOAL:Run", {"goal:GOAL:", "text:Run"}, "Run", "", true);
    row("ziel alone", "ziel:", {"goal:ziel:"}, "", "", true);
    // Later in the line the prefix is an ordinary word: it stays in the title and sets no goal.
    row("goal not first", "Call mom goal:", {"text:Call", "text:mom", "text:goal:"},
        "Call mom goal:", "");
    row("ziel without colon", "Ziel Umzug", {"text:Ziel", "text:Umzug"}, "Ziel Umzug", "");
    // What is glued to the prefix is text even if it looks like a known project. The next separate
    // word is read as usual.
    row("project glued to prefix stays text", "ziel:#marketing !!",
        {"goal:ziel:", "text:#marketing", "stars:!!"}, "#marketing", "stars=2", true);
    // The backslash stays in the token's word, which mirrors the line, but not in its value or the
    // title.
    row("escaped prefix", "\\ziel:Umzug", {"text:\\ziel:Umzug>ziel:Umzug"}, "ziel:Umzug", "");

    // Escapes.
    row("escaped hash", "\\#1 priority", {"text:\\#1>#1", "text:priority"}, "#1 priority", "");
    row("escaped date", "\\morgen", {"text:\\morgen>morgen"}, "morgen", "");
    // With nothing behind it the backslash escapes nothing and stays in the title.
    row("lone backslash", "\\ !!", {"text:\\", "stars:!!"}, "\\", "stars=2");

    // Projects: key ignores case, blanks, hyphens and underscores; exact beats prefix.
    row("project exact", "#marketing", {"project:#marketing"}, "", "project=p1");
    // Typed text and project name are both reduced to a key: "Mar-ke_ting" becomes "marketing",
    // which is p1. The longer key of p5 starts the same way but loses to the exact one.
    row("project hyphen underscore case", "#Mar-ke_ting", {"project:#Mar-ke_ting"}, "",
        "project=p1");
    row("project upper case", "Plan #MARKETING", {"text:Plan", "project:#MARKETING"}, "Plan",
        "project=p1");
    row("project with blank in name", "#marketing_team", {"project:#marketing_team"}, "",
        "project=p5");
    row("project unique prefix", "#marketr", {"project:#marketr"}, "", "project=p2");
    row("project hyphenated name by prefix", "#haus", {"project:#haus"}, "", "project=p3");
    row("project non-ASCII case", "#KÜCHE", {"project:#KÜCHE"}, "", "project=p4");
    // "mark" begins three keys, so no project is chosen and the word stays in the title. As the
    // last word it is also reported as unmatched.
    row("ambiguous prefix last", "Plan #mark", {"text:Plan", "text:#mark"}, "Plan #mark",
        "unmatched=\"mark\"");
    // The same word with more text after it is not reported, since unmatched covers just the last
    // word of the line.
    row("ambiguous prefix middle", "#mark it", {"text:#mark", "text:it"}, "#mark it", "");
    row("unknown project last", "Plan #urlaub", {"text:Plan", "text:#urlaub"}, "Plan #urlaub",
        "unmatched=\"urlaub\"");
    row("lone hash last", "Buy #", {"text:Buy", "text:#"}, "Buy #", "unmatched=\"\"");
    // The key of "-_" is empty, yet it does not match all projects. The report holds the text as
    // typed, not the key.
    row("hash of separators only", "#-_", {"text:#-_"}, "#-_", "unmatched=\"-_\"");
    // Both words leave the title even though the second one decides the project.
    row("later project wins", "#marketing Plan #haus",
        {"project:#marketing", "text:Plan", "project:#haus"}, "Plan", "project=p3");
    row("hash glued inside word", "a#b", {"text:a#b"}, "a#b", "");

    // Stars.
    row("one star", "Call !", {"text:Call", "stars:!"}, "Call", "stars=1");
    row("two stars", "!! Call", {"stars:!!", "text:Call"}, "Call", "stars=2");
    row("three stars", "!!!", {"stars:!!!"}, "", "stars=3");
    // One to three marks count; a longer run is text as a whole, not three stars and a rest.
    row("four bangs are text", "!!!!", {"text:!!!!"}, "!!!!", "");
    // The last one wins, not the highest.
    row("last stars win", "!! later !", {"stars:!!", "text:later", "stars:!"}, "later", "stars=1");
    row("bang glued to word", "wow! !!a", {"text:wow!", "text:!!a"}, "wow! !!a", "");

    // Effort.
    row("minutes", "45m", {"effort:45m"}, "", "effort=45");
    row("min suffix", "90min", {"effort:90min"}, "", "effort=90");
    row("minutes upper case", "90M", {"effort:90M"}, "", "effort=90");
    row("hours", "2h", {"effort:2h"}, "", "effort=120");
    row("hours decimal comma", "1,5h", {"effort:1,5h"}, "", "effort=90");
    row("hours decimal point", "1.5h", {"effort:1.5h"}, "", "effort=90");
    row("hours two decimals", "1.25h", {"effort:1.25h"}, "", "effort=75");
    // The decimals are parts of an hour, not minutes: 1.05 * 60 = 63, not 65.
    row("hours fraction is decimal", "1.05h", {"effort:1.05h"}, "", "effort=63");
    row("tenth of an hour", "0,1h", {"effort:0,1h"}, "", "effort=6");
    // Without its unit this would resemble day 12 of month 3, so the unit has to decide: 12.3 * 60
    // = 738.
    row("hours that look like a date", "12.3h", {"effort:12.3h"}, "", "effort=738");
    // Digits after the "h" are minutes: 2 * 60 + 30 = 150.
    row("hours and minutes", "2H30", {"effort:2H30"}, "", "effort=150");
    row("a whole day", "24h", {"effort:24h"}, "", "effort=1440");
    // One day, 1440 minutes, is the most that counts, in either unit; beyond it the word stays
    // text, and so does zero.
    row("1440 minutes", "1440m", {"effort:1440m"}, "", "effort=1440");
    row("1441 minutes are text", "1441m", {"text:1441m"}, "1441m", "");
    row("zero minutes are text", "0m", {"text:0m"}, "0m", "");
    row("25 hours are text", "25h", {"text:25h"}, "25h", "");
    row("1500 minutes are text", "1500m", {"text:1500m"}, "1500m", "");
    // A blank ends the word, so the 30 is not added to the two hours.
    row("hours then bare number", "2h 30", {"effort:2h", "text:30"}, "30", "effort=120");
    row("last effort wins", "30m 1h", {"effort:30m", "effort:1h"}, "", "effort=60");
    row("decimal without unit is text", "1.5", {"text:1.5"}, "1.5", "");

    // Relative days.
    row("heute", "heute", {"date:heute"}, "", "date=2025-06-11");
    row("today", "Today", {"date:Today"}, "", "date=2025-06-11");
    row("morgen", "morgen", {"date:morgen"}, "", "date=2025-06-12");
    row("tomorrow", "TOMORROW", {"date:TOMORROW"}, "", "date=2025-06-12");
    // The capital "Ü" must be lowered as well, which plain ASCII lowering would miss.
    row("übermorgen capitalised", "Übermorgen", {"date:Übermorgen"}, "", "date=2025-06-13");
    row("uebermorgen", "uebermorgen", {"date:uebermorgen"}, "", "date=2025-06-13");
    row("at heute", "@heute", {"date:@heute"}, "", "date=2025-06-11");
    row("at alone is text", "@", {"text:@"}, "@", "");
    // Where the clocks go back this day has 25 hours, so midnight plus 24 hours would still be the
    // 26th. Counting calendar days gives the 27th.
    row("morgen on the day summer time ends", "morgen", {"date:morgen"}, "", "date=2025-10-27",
        false, QDate(2025, 10, 26));
    row("last date wins", "heute morgen", {"date:heute", "date:morgen"}, "", "date=2025-06-12");

    // Weekdays: strictly after today, so today's own weekday is a week on.
    row("today's weekday german", "mittwoch", {"date:mittwoch"}, "", "date=2025-06-18");
    row("today's weekday english", "Wednesday", {"date:Wednesday"}, "", "date=2025-06-18");
    row("tomorrow's weekday german", "donnerstag", {"date:donnerstag"}, "", "date=2025-06-12");
    row("tomorrow's weekday english", "thursday", {"date:thursday"}, "", "date=2025-06-12");
    row("freitag", "Freitag", {"date:Freitag"}, "", "date=2025-06-13");
    row("sunday", "sunday", {"date:sunday"}, "", "date=2025-06-15");
    row("montag", "montag", {"date:montag"}, "", "date=2025-06-16");
    // Tuesday was yesterday, so the next one is six days ahead: 11 + 6 = 17.
    row("yesterday's weekday", "dienstag", {"date:dienstag"}, "", "date=2025-06-17");
    // Short weekday names need the "@", because some of them, such as "so", are common words too.
    row("short name bare is text", "fr", {"text:fr"}, "fr", "");
    row("short name after at", "@fr", {"date:@fr"}, "", "date=2025-06-13");
    row("short english after at", "@FRI", {"date:@FRI"}, "", "date=2025-06-13");
    row("short today's weekday", "@mi", {"date:@mi"}, "", "date=2025-06-18");
    row("bare so is text", "so", {"text:so"}, "so", "");
    row("full name after at", "@samstag", {"date:@samstag"}, "", "date=2025-06-14");

    // Day and month.
    row("day month", "12.10.", {"date:12.10."}, "", "date=2025-10-12");
    // Without a closing dot, a year or an "@" this could be a plain number, so it stays text.
    row("day month without dot is text", "12.10", {"text:12.10"}, "12.10", "");
    row("at day month without dot", "@12.10", {"date:@12.10"}, "", "date=2025-10-12");
    row("two-digit year", "12.10.25", {"date:12.10.25"}, "", "date=2025-10-12");
    // Two digits mean 2000 plus the number, so 99 is 2099 and not 1999.
    row("two-digit year far", "1.1.99", {"date:1.1.99"}, "", "date=2099-01-01");
    row("four-digit past year kept", "12.10.2020", {"date:12.10.2020"}, "", "date=2020-10-12");
    row("at with year", "@12.10.2020", {"date:@12.10.2020"}, "", "date=2020-10-12");
    row("three-digit year is text", "12.10.202", {"text:12.10.202"}, "12.10.202", "");
    // Without a year the date must not lie in the past: 12 March is before 11 June 2025, so it
    // moves to 2026. A typed year is kept as it is.
    row("past day moves to next year", "12.3.", {"date:12.3."}, "", "date=2026-03-12");
    row("past day with year stays", "12.3.25", {"date:12.3.25"}, "", "date=2025-03-12");
    row("today's day stays", "11.6.", {"date:11.6."}, "", "date=2025-06-11");
    row("yesterday's day is next year", "10.6.", {"date:10.6."}, "", "date=2026-06-10");
    row("31 February is text", "31.2.", {"text:31.2."}, "31.2.", "");
    row("31 April is text", "31.4.", {"text:31.4."}, "31.4.", "");
    // 2025 has no 29 February and no later leap year is searched for, so the word stays in the
    // title.
    row("29 February outside leap year", "29.2.", {"text:29.2."}, "29.2.", "");
    row("29 February with leap year", "29.2.28", {"date:29.2.28"}, "", "date=2028-02-29");
    // Run with a day in 2024, where 29 February is still to come.
    row("29 February ahead in leap year", "29.2.", {"date:29.2."}, "", "date=2024-02-29", false,
        QDate(2024, 2, 10));
    // Its next turn is four years away; refused rather than rolled over into March.
    row("29 February passed in leap year", "29.2.", {"text:29.2."}, "29.2.", "", false,
        QDate(2024, 3, 10));
    row("month 13 is text", "5.13.", {"text:5.13."}, "5.13.", "");
    row("day 0 is text", "0.5.", {"text:0.5."}, "0.5.", "");

    // Everything at once, both languages, and lines of tokens only.
    row("german all kinds", "Ziel: Steuer machen #haus !! 90m freitag",
        {"goal:Ziel:", "text:Steuer", "text:machen", "project:#haus", "stars:!!", "effort:90m",
         "date:freitag"},
        "Steuer machen", "project=p3 stars=2 effort=90 date=2025-06-13", true);
    row("english all kinds", "goal:Launch site #marketing !!! 1.5h tomorrow",
        {"goal:goal:", "text:Launch", "text:site", "project:#marketing", "stars:!!!", "effort:1.5h",
         "date:tomorrow"},
        "Launch site", "project=p1 stars=3 effort=90 date=2025-06-12", true);
    // Tokens may stand between the words; the title closes up around them. "@mo" is the Monday
    // after 11 June, the 16th.
    row("tokens between words", "Bericht 30m an #Mar-ke_ting @mo schicken !",
        {"text:Bericht", "effort:30m", "text:an", "project:#Mar-ke_ting", "date:@mo",
         "text:schicken", "stars:!"},
        "Bericht an schicken", "project=p1 stars=1 effort=30 date=2025-06-16");
    row("only tokens", "  #marketing  !!!   30m tomorrow ",
        {"project:#marketing", "stars:!!!", "effort:30m", "date:tomorrow"}, "",
        "project=p1 stars=3 effort=30 date=2025-06-12");
    // Emoji are words like others. The last one is a hand with a skin tone, two code points that
    // must stay in one token.
    row("emoji words", u"😀 Kaffee #haus 🎉 \U0001F44D\U0001F3FD"_qs,
        {u"text:😀"_qs, "text:Kaffee", "project:#haus", u"text:🎉"_qs,
         u"text:\U0001F44D\U0001F3FD"_qs},
        u"😀 Kaffee 🎉 \U0001F44D\U0001F3FD"_qs, "project=p3");
}

void TestQuickCaptureParser::parsesLine()
{
    QFETCH(QString, line);
    QFETCH(QDate, today);
    QFETCH(QStringList, tokens);
    QFETCH(QString, title);
    QFETCH(bool, isGoal);
    QFETCH(QString, fields);

    const QuickCaptureResult result = parseQuickCapture(line, projects(), today);
    QCOMPARE(describeTokens(result), tokens);
    QCOMPARE(result.title, title);
    QCOMPARE(result.isGoal, isGoal);
    QCOMPARE(describeFields(result), fields);

    // Every range points at its typed word, in line order, without overlap.
    qsizetype end = 0;
    for (const QuickCaptureToken &token : result.tokens) {
        // Positions refer to the line as typed, with its blanks, so a caller can mark the words in
        // the input field.
        QCOMPARE(line.mid(token.start, token.length), token.word);
        // Equal is allowed because a glued prefix touches the next word: in "Ziel:Umzug" the first
        // range ends at 5 and the second starts at 5.
        QVERIFY(token.start >= end);
        end = token.start + token.length;
    }
}

void TestQuickCaptureParser::tokenRangesCountUtf16Units()
{
    // The emoji take two units each, the skin-tone one four; U+3000 is one blank unit.
    const QString line = u"  Ziel:😀Plan\u3000#marketing  !!  \U0001F44D\U0001F3FD morgen"_qs;
    const QuickCaptureResult result = parseQuickCapture(line, projects(), kToday);

    QList<QPair<qsizetype, qsizetype>> ranges;
    for (const QuickCaptureToken &token : result.tokens)
        ranges.append({token.start, token.length});
    // Traced: two blanks, "Ziel:" at 2 to 7, the emoji (2) and "Plan" (4) to 13, one wide blank,
    // "#marketing" from 14 to 24, two blanks, "!!" from 26 to 28, two blanks, the hand from 30 to
    // 34, one blank, "morgen" from 35 to 41.
    const QList<QPair<qsizetype, qsizetype>> expected{{2, 5},  {7, 6},  {14, 10},
                                                      {26, 2}, {30, 4}, {35, 6}};
    QCOMPARE(ranges, expected);
    QCOMPARE(line.size(), 41);
}

void TestQuickCaptureParser::sameKeyTwiceMatchesNoProject()
{
    // Both names reduce to "hausbau", so even an exact key is ambiguous. No project is picked by
    // list order, but the list of matches still offers both.
    const QList<Project> twins{Project("a", "Haus Bau"), Project("b", "haus-bau")};
    const QuickCaptureResult result = parseQuickCapture("#hausbau", twins, kToday);
    QVERIFY(!result.projectId);
    QCOMPARE(result.unmatchedProject, std::optional<QString>("hausbau"));
    QCOMPARE(projectIds(matchQuickCaptureProjects("hausbau", twins)), QStringList({"a", "b"}));
}

void TestQuickCaptureParser::projectKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    QTest::newRow("blanks and case") << "Market Research"
                                     << "marketresearch";
    QTest::newRow("hyphen and underscore") << "Mar-ke_ting"
                                           << "marketing";
    QTest::newRow("unicode blanks") << u"A\u00A0B\u2003C\tD\u3000E\uFEFF"_qs << "abcde";
    QTest::newRow("unicode lower-casing") << "KÜCHE_Neu" << u"kücheneu"_qs;
    QTest::newRow("separators only") << " -_ "
                                     << "";
    // Just blanks, hyphens and underscores are dropped; other signs stay and must be typed.
    QTest::newRow("other punctuation stays") << "R&D.2"
                                             << "r&d.2";
}

void TestQuickCaptureParser::projectKey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(quickCaptureProjectKey(name), key);
}

void TestQuickCaptureParser::matchesProjects_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ids");

    // The empty text begins each key, so the whole list comes back in its own order.
    QTest::newRow("empty offers all in order") << "" << QStringList{"p1", "p2", "p3", "p4", "p5"};
    QTest::newRow("shared prefix") << "mark" << QStringList{"p1", "p2", "p5"};
    // Unlike the parser, which settles on the exact project p1, the list goes on offering p5.
    QTest::newRow("exact key still lists longer names") << "marketing" << QStringList{"p1", "p5"};
    QTest::newRow("typed with hyphen and case") << "MARKET-R" << QStringList{"p2"};
    QTest::newRow("typed with blank") << "haus bau" << QStringList{"p3"};
    // "bau" occurs inside "hausbau" but not at its start, so nothing matches.
    QTest::newRow("key is a prefix, not a substring") << "bau" << QStringList{};
}

void TestQuickCaptureParser::matchesProjects()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, ids);
    QCOMPARE(projectIds(matchQuickCaptureProjects(typed, projects())), ids);
}

void TestQuickCaptureParser::stripsKind_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stripped");

    // Holds one token of each kind, so each row shows that its own kind goes and the others stay.
    // The words left are joined by single blanks, which is why the glued "Ziel:Umzug" comes back
    // as "Ziel: Umzug".
    const QString full = "Ziel:Umzug #haus !! 30m morgen";
    QTest::newRow("project") << full << "project"
                             << "Ziel: Umzug !! 30m morgen";
    QTest::newRow("goal") << full << "goal"
                          << "Umzug #haus !! 30m morgen";
    QTest::newRow("stars") << full << "stars"
                           << "Ziel: Umzug #haus 30m morgen";
    QTest::newRow("effort") << full << "effort"
                            << "Ziel: Umzug #haus !! morgen";
    QTest::newRow("date") << full << "date"
                          << "Ziel: Umzug #haus !! 30m";
    // Each token of the kind is removed, not just the last one, which alone set the date.
    QTest::newRow("every date word") << "heute Plan @fr"
                                     << "date"
                                     << "Plan";
    // The words go back as typed, not by their value. Without the backslash, "#1" could be read as
    // a project the next time the line is parsed.
    QTest::newRow("escape keeps its backslash") << "\\#1 priority #haus"
                                                << "project"
                                                << "\\#1 priority";
    // A word that matched no project is a text token, so removing projects leaves it alone.
    QTest::newRow("unmatched hash is not a project") << "Plan #mark"
                                                     << "project"
                                                     << "Plan #mark";
    QTest::newRow("blanks collapse") << "  Buy   milk\t morgen "
                                     << "date"
                                     << "Buy milk";
    QTest::newRow("nothing left") << "!! !!!"
                                  << "stars"
                                  << "";
}

void TestQuickCaptureParser::stripsKind()
{
    QFETCH(QString, line);
    QFETCH(QString, kind);
    QFETCH(QString, stripped);
    // The day is passed here too, because finding the tokens means parsing the line, and whether a
    // word is a date can depend on the day.
    QCOMPARE(stripQuickCaptureKind(line, projects(), kind, kToday), stripped);
}

WEXO_TEST_GUILESS_MAIN(TestQuickCaptureParser)
#include "tst_quick_capture_parser.moc"
