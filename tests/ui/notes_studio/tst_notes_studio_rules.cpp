// What the notes studio decides without a widget: which notes show for a folder and a search,
// the counts, a card's task, text and date, where a dragged note may land and the folder names a
// dialog takes.
#include "notes_fixtures.h"
#include "notes_studio/notes_note_card.h"
#include "notes_studio/notes_studio_rules.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

using test_support::studioIds;
using test_support::studioNote;

namespace {

// Checks the rules as plain calls on notes built in memory, without a window. Most tests come as a
// pair: the _data method lists named rows, and the method of the same name runs once for each row
// and compares one result. The notes here are shared by the folder, search and count tests, and
// are chosen to collide: two areas that differ only in case, one note without an area beside one
// in "General Notes", and a folder named "all". The tests of the task and the card texts build
// their own notes.
QList<NodePtr> studioNotes()
{
    return NodeList::fromNodes(
               {studioNote("a", "Groceries", std::nullopt, "milk and EGGS"),
                studioNote("b", "Trip plan", QStringLiteral("Travel"), "see [Map](https://m.x)"),
                studioNote("c", "travel notes", QStringLiteral("travel"), "two words"),
                studioNote("d", "Budget", QStringLiteral("General Notes"), "nospace"),
                studioNote("e", "Ideas", QStringLiteral("all"), nullptr)})
        .items();
}

} // namespace

class TestNotesStudioRules : public QObject
{
    Q_OBJECT

private slots:
    void shownNotes_data()
    {
        // An absent folder stands for all notes. It is kept apart from a folder whose name is a
        // word such as "all", which is why the column is an optional and not a plain string.
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        using Folder = std::optional<QString>;
        QTest::newRow("all notes, no search")
            << Folder() << QString() << QStringList{"a", "b", "c", "d", "e"};
        // Note c lies in "travel" and must stay out, so the two spellings are two folders.
        QTest::newRow("folder matched exactly, case counts")
            << Folder(QStringLiteral("Travel")) << QString() << QStringList{"b"};
        // Note a has no area at all and note d names the folder; both belong to it.
        QTest::newRow("no area and General Notes are one folder")
            << Folder(QStringLiteral("General Notes")) << QString() << QStringList{"a", "d"};
        QTest::newRow("a folder called all is only its own")
            << Folder(QStringLiteral("all")) << QString() << QStringList{"e"};
        // The body of note a reads "milk and EGGS". This row and the next try both directions, so
        // that lowering just one side of the comparison would fail one of them.
        QTest::newRow("capitals find small letters in the body")
            << Folder() << QStringLiteral("MILK") << QStringList{"a"};
        QTest::newRow("small letters find capitals")
            << Folder() << QStringLiteral("eggs") << QStringList{"a"};
        // Note b lies in the folder "Travel", yet neither its title "Trip plan" nor its body has
        // the word, so a folder's name is not searched. Note c matches by its title.
        QTest::newRow("title or body, across folders")
            << Folder() << QStringLiteral("travel") << QStringList{"c"};
        // The address is the target of the link in note b, not its visible word "Map"; the search
        // reads the body as stored.
        QTest::newRow("the stored markup counts")
            << Folder() << QStringLiteral("https://m") << QStringList{"b"};
        // The search text is not trimmed. Notes a, b and c have a blank in the title or body;
        // "Budget" with "nospace" and "Ideas" without a body have none.
        QTest::newRow("one blank finds titles and bodies with one")
            << Folder() << QStringLiteral(" ") << QStringList{"a", "b", "c"};
        // Folder and search must both hold: note a is in the same folder but lacks the word.
        QTest::newRow("search inside a folder") << Folder(QStringLiteral("General Notes"))
                                                << QStringLiteral("budget") << QStringList{"d"};
        // The rule does not fall back to all notes when the folder is unknown; the result is
        // empty.
        QTest::newRow("a chosen folder that is gone shows nothing")
            << Folder(QStringLiteral("Gone")) << QString() << QStringList{};
    }

    void shownNotes()
    {
        QFETCH(std::optional<QString>, folder);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QCOMPARE(studioIds(notes_studio_rules::shownNotes(studioNotes(), folder, search)), shown);
    }

    void countsIgnoreTheSearch()
    {
        // The function is given the notes and no search, so its counts cannot depend on one.
        // "General Notes" gets 2, from note d and from note a, which has no area.
        const QHash<QString, int> counts = notes_studio_rules::folderCounts(studioNotes());
        QCOMPARE(counts.value(QStringLiteral("General Notes")), 2);
        QCOMPARE(counts.value(QStringLiteral("Travel")), 1);
        QCOMPARE(counts.value(QStringLiteral("travel")), 1);
        // The key "all" holds the one note in the folder of that name, not the total of five.
        QCOMPARE(counts.value(QStringLiteral("all")), 1);
    }

    void theTaskOfANote_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("related"); // other ends, in order
        QTest::addColumn<QString>("task");
        // The parent wins even though it is a note itself and a related task is there to choose.
        QTest::newRow("the parent, whatever its kind")
            << QStringLiteral("otherNote") << QStringList{"task"} << QStringLiteral("otherNote");
        // No node with the id "missing" is in the list built below, so the parent leads nowhere
        // and the relation decides.
        QTest::newRow("a missing parent falls back to relations")
            << QStringLiteral("missing") << QStringList{"task"} << QStringLiteral("task");
        // "gone" is not in the list and "otherNote" is a note, so the third relation is the first
        // that counts.
        QTest::newRow("relations skip missing nodes and notes")
            << QString() << QStringList{"gone", "otherNote", "goal"} << QStringLiteral("goal");
        QTest::newRow("a link is taken")
            << QString() << QStringList{"otherNote", "link"} << QStringLiteral("link");
        QTest::newRow("a file is taken")
            << QString() << QStringList{"file"} << QStringLiteral("file");
        // The empty text stands for no task, which the test gets from a null result.
        QTest::newRow("only notes: no task") << QString() << QStringList{"otherNote"} << QString();
    }

    void theTaskOfANote()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, related);
        QFETCH(QString, task);
        Node note = studioNote("n", "Note");
        if (!parent.isEmpty())
            note.parentId = parent;
        // The ids used in the rows must match these nodes; "missing" and "gone" are left out on
        // purpose. The node "task" is built without a kind and so relies on the default.
        const NodeList nodes = NodeList::fromNodes(
            {note, studioNote("otherNote", "Other"), Node(QStringLiteral("task"), {}),
             Node(QStringLiteral("goal"), {}, QStringLiteral("goal")),
             Node(QStringLiteral("link"), {}, QStringLiteral("link")),
             Node(QStringLiteral("file"), {}, QStringLiteral("file"))});
        QList<Edge> edges;
        // Even places point away from the note with the kind "blocks", odd ones towards it with
        // "related". For "gone", "otherNote", "goal" that gives n to gone, otherNote to n, n to
        // goal.
        for (qsizetype i = 0; i < related.size(); ++i)
            // Either direction counts.
            edges.append(i % 2
                             ? Edge(related.at(i), QStringLiteral("n"), QStringLiteral("related"))
                             : Edge(QStringLiteral("n"), related.at(i), QStringLiteral("blocks")));
        // An edge must be listed under both of its ends. In the row with the link, the edge runs
        // from "link" to "n" and is still looked up under "n".
        const QHash<QString, QList<Edge>> index = notes_studio_rules::edgesByNode(edges);
        const NodePtr found = notes_studio_rules::noteTaskOf(note, nodes, index.value(note.id));
        QCOMPARE(found ? found->id : QString(), task);
    }

    void cardTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("body");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("words");
        QTest::newRow("no body") << std::optional<QString>() << QStringLiteral("Empty note…")
                                 << QStringLiteral("0 words");
        // The body is not empty as text, but an image without a caption and a heading without
        // words leave nothing to read, so the card treats it like a missing body.
        QTest::newRow("markup only") << std::optional<QString>(QStringLiteral("![](x.png)\n# "))
                                     << QStringLiteral("Empty note…") << QStringLiteral("0 words");
        // The marks for heading, italics and bold go, and the blank line becomes a single space:
        // Plan, On, Friday, early make 4 words.
        QTest::newRow("italics of the note dialect")
            << std::optional<QString>(QStringLiteral("# Plan\n\nOn _Friday_ **early**"))
            << QStringLiteral("Plan On Friday early") << QStringLiteral("4 words");
    }

    void cardTexts()
    {
        QFETCH(std::optional<QString>, body);
        QFETCH(QString, preview);
        QFETCH(QString, words);
        Node note = studioNote("n", "N");
        note.body = body;
        NotesCardTextCache texts;
        // The card takes a shared copy of the note, so the body has to be set before this line.
        // The null is the task, which the texts do not need.
        NotesNoteCard card = NotesNoteCard::of(std::make_shared<const Node>(note), nullptr);
        // The preview and the word count come from what this call stores in the card, so it has to
        // run before they are asked for.
        card.fillTexts(texts);
        QCOMPARE(card.previewText(Translator::english()), preview);
        QCOMPARE(card.wordCountText(Translator::english()), words);
    }

    void textsAreReadOncePerChange()
    {
        NotesCardTextCache texts;
        Node note = studioNote("n", "N", std::nullopt, "one two");
        // The change time is what tells the cache that its texts are out of date, so the test sets
        // it by hand.
        note.updatedAt = utc(QStringLiteral("2025-12-09T10:00:00.000Z"));
        QCOMPARE(texts.textsOf(note).words, 2);
        note.body = QStringLiteral("one two three");
        // The same change time: the cached texts stand.
        QCOMPARE(texts.textsOf(note).words, 2);
        // One second later counts as a change, and the third word is now seen.
        note.updatedAt = note.updatedAt.addSecs(1);
        QCOMPARE(texts.textsOf(note).words, 3);
        // Three questions, two readings: the one in the middle was answered from the cache.
        QCOMPARE(texts.reads(), 2);
        // The cache drops each entry that is not named here; with nothing named, it ends up empty.
        texts.keepOnly({});
        QCOMPARE(texts.size(), 0);
    }

    void theDayOfTheChange_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no leading zeros") << "2025-12-09T10:00:00.000Z"
                                          << "9.12.2025";
        QTest::newRow("3 July") << "2025-07-03T08:00:00.000Z"
                                << "3.7.2025";
        // In winter Berlin is one hour ahead of UTC, so 23:30 on 31 December is already 00:30 on 1
        // January there, and day, month and year all change.
        QTest::newRow("local day, not UTC's") << "2025-12-31T23:30:00.000Z"
                                              << "1.1.2026";
    }

    void theDayOfTheChange()
    {
        QFETCH(QString, instant);
        QFETCH(QString, shown);
        // Sets the local zone for this test; without it the last row would depend on the machine's
        // own zone.
        const ScopedClock zone(berlin);
        QCOMPARE(notes_studio_rules::cardDate(utc(instant)), shown);
    }

    void dropsOnFolders_data()
    {
        // The key is that of the entry under the pointer; an absent one is the "all notes" entry,
        // which is no folder and cannot take a note.
        QTest::addColumn<std::optional<QString>>("folderKey");
        QTest::addColumn<std::optional<QString>>("area");
        QTest::addColumn<bool>("accepted");
        using Text = std::optional<QString>;
        const Text general = QStringLiteral("General Notes");
        QTest::newRow("all notes refuses") << Text() << Text(QStringLiteral("Work")) << false;
        QTest::newRow("its own folder refuses")
            << Text(QStringLiteral("Work")) << Text(QStringLiteral("Work")) << false;
        // A note without an area already counts as being in "General Notes", so the drop would
        // move nothing.
        QTest::newRow("no area on General Notes refuses") << general << Text() << false;
        QTest::newRow("no area on another folder")
            << Text(QStringLiteral("Work")) << Text() << true;
        // "work" and "Work" are different folders, so this is a real move.
        QTest::newRow("another folder")
            << Text(QStringLiteral("work")) << Text(QStringLiteral("Work")) << true;
        // Refusal hangs on the absent key, not on the word "all".
        QTest::newRow("a folder called all takes notes")
            << Text(QStringLiteral("all")) << Text() << true;
    }

    void dropsOnFolders()
    {
        QFETCH(std::optional<QString>, folderKey);
        QFETCH(std::optional<QString>, area);
        QFETCH(bool, accepted);
        QCOMPARE(notes_studio_rules::acceptsDrop(folderKey, studioNote("n", "N", area)), accepted);
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current"); // empty: creating
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // Three blanks trim to nothing, so the check for an empty name has to come after the
        // trimming.
        QTest::newRow("empty") << "   "
                               << ""
                               << ""
                               << "notes_studio_name_cannot_empty";
        QTest::newRow("exact duplicate") << "Work"
                                         << ""
                                         << "Work"
                                         << "notes_studio_folder_already_exists";
        QTest::newRow("General Notes exists") << "General Notes"
                                              << ""
                                              << "General Notes"
                                              << "notes_studio_folder_already_exists";
        QTest::newRow("a case-only difference is new") << "work"
                                                       << ""
                                                       << "work"
                                                       << "";
        QTest::newRow("trimmed") << "  Home  "
                                 << ""
                                 << "Home"
                                 << "";
        // The trimmed name is in the list of folders, but it is the folder's own name, so it does
        // not count as a duplicate.
        QTest::newRow("rename to itself") << " Work "
                                          << "Work"
                                          << "Work"
                                          << "";
        // Only the folder's own name is exempt; another one that exists is still refused.
        QTest::newRow("rename to another existing") << "General Notes"
                                                    << "Work"
                                                    << "General Notes"
                                                    << "notes_studio_folder_already_exists";
    }

    void folderNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QStringList folders{QStringLiteral("General Notes"), QStringLiteral("Work")};
        // An empty text in the row means that no folder is being renamed and is passed as an
        // absent name, so no existing folder is exempt from the duplicate check.
        const notes_studio_rules::FolderNameCheck check = notes_studio_rules::checkFolderName(
            typed, folders, current.isEmpty() ? std::nullopt : std::optional<QString>(current));
        // The check returns a translation key, not the text itself; an empty key means that the
        // name is accepted.
        QCOMPARE(check.errorKey, error);
        // The name is compared only for accepted input. In the rows with an error it is not looked
        // at.
        if (error.isEmpty())
            QCOMPARE(check.name, name);
    }

    void aNewNoteUnderAllNotesGoesToGeneralNotes()
    {
        const QDateTime now = utc(QStringLiteral("2026-01-05T09:00:00.000Z"));
        // The braces pass no folder, which is what the studio has while all notes are shown. The
        // time is passed in too, so the result does not depend on a clock.
        const Node under = notes_studio_rules::newNote(QStringLiteral("note-1"),
                                                       QStringLiteral("New note"), {}, now);
        QCOMPARE(under.area, std::optional<QString>(QStringLiteral("General Notes")));
        QCOMPARE(under.kind, QStringLiteral("note"));
        QCOMPARE(under.facets, QStringList{"note"});
        QVERIFY(!under.body && !under.parentId);
        QCOMPARE(under.updatedAt, now);
        // Here "all" is given as a folder's name and is kept as it is, not turned into "General
        // Notes".
        QCOMPARE(notes_studio_rules::newNote(QStringLiteral("note-2"), QString(),
                                             QStringLiteral("all"), now)
                     .area,
                 std::optional<QString>(QStringLiteral("all")));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNotesStudioRules)
#include "tst_notes_studio_rules.moc"
