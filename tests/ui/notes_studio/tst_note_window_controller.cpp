// The note window's rules without its widgets: one save 400 ms after a burst of typing, the
// note each save hands on, and nothing typed lost when the window goes or another note comes.
#include "manual_note_timer.h"
#include "notes_studio/note_window_controller.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// The base note fills each field the tests change through the controller (title, body, area,
// parentId) and also estimateMin, which no controller call here sets, so a save that drops the
// rest of the note shows up.
Node noteWindowNote(const QString &id = QStringLiteral("note-1"))
{
    Node note(id, QStringLiteral("Plan"), QStringLiteral("note"));
    note.body = QStringLiteral("First line");
    note.area = QStringLiteral("Work");
    note.parentId = QStringLiteral("task-1");
    note.estimateMin = 25;
    return note;
}

// A controller over a hand-moved timer that records every save.
struct NoteWindowRig
{
    // Both callbacks capture the rig's address, so a rig has to stay where it was built. The null
    // test in the second one matters on removal: reset() clears the pointer before it deletes the
    // controller, so a callback made from the destructor records false instead of reading through
    // null.
    explicit NoteWindowRig(Node note = noteWindowNote())
        : controller(std::make_unique<NoteWindowController>(
              std::move(note), [this](const Node &saved) { saves.append(saved); },
              timer.singleShot(),
              [this] { savingSeen.append(controller && controller->saving()); }))
    {}

    // Time moves only through advance(), so the tests can check the millisecond before a save
    // without waiting.
    ManualNoteTimer timer;
    QList<Node> saves;
    // One entry per change callback, holding what saving() said at that moment.
    QList<bool> savingSeen;
    // Declared last: it is built after the timer it takes its single shot from, and destroyed
    // first, while the lists its last save may write to still exist.
    std::unique_ptr<NoteWindowController> controller;
};

} // namespace

class TestNoteWindowController : public QObject
{
    Q_OBJECT

private slots:
    void fieldsLoadFromTheNote_data();
    void fieldsLoadFromTheNote();
    void typingSavesOnceAfterTheLastKey();
    void savedNote_data();
    void savedNote();
    void folderAndParentSaveAtOnce();
    void removalWritesWhatIsPending();
    void anotherNoteSavesTheOldTextUnderTheOldId();
    void sameNoteIsTheNewBaseOnly();
    void parentCandidatesAndShownParent();
};

void TestNoteWindowController::fieldsLoadFromTheNote_data()
{
    QTest::addColumn<std::optional<QString>>("area");
    QTest::addColumn<std::optional<QString>>("body");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shownBody");
    QTest::newRow("own folder and body") << std::optional<QString>(QStringLiteral("Work"))
                                         << std::optional<QString>(QStringLiteral("Text"))
                                         << QStringLiteral("Work") << QStringLiteral("Text");
    // A missing folder and one of spaces only both read as "General Notes", while a missing body
    // reads as an empty string.
    QTest::newRow("no folder, no body") << std::optional<QString>() << std::optional<QString>()
                                        << QStringLiteral("General Notes") << QString();
    QTest::newRow("blank folder") << std::optional<QString>(QStringLiteral("  "))
                                  << std::optional<QString>() << QStringLiteral("General Notes")
                                  << QString();
}

void TestNoteWindowController::fieldsLoadFromTheNote()
{
    QFETCH(std::optional<QString>, area);
    QFETCH(std::optional<QString>, body);
    Node note = noteWindowNote();
    note.area = area;
    note.body = body;
    NoteWindowRig rig(note);
    QCOMPARE(rig.controller->title(), QStringLiteral("Plan"));
    QTEST(rig.controller->folder(), "folder");
    QTEST(rig.controller->body(), "shownBody");
    QCOMPARE(rig.controller->parentId(), std::optional<QString>(QStringLiteral("task-1")));
    // Loading a note does not count as an edit, so nothing is waiting to be written.
    QVERIFY(!rig.controller->saving());
}

// Traced on the timer: keys fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500. Another
// 299 ms reaches 799, which is 399 after the last key, so there is no save yet. The body edit at
// 799 starts the wait again, and the single save comes at 1199 with both the title and the body.
void TestNoteWindowController::typingSavesOnceAfterTheLastKey()
{
    NoteWindowRig rig;
    // Five keys 100 ms apart: "Saving…" from the first, one save 400 ms after the last.
    QString typed = QStringLiteral("Plan");
    for (int key = 0; key < 5; ++key) {
        typed += QLatin1Char('!');
        rig.controller->setTitle(typed);
        QVERIFY(rig.controller->saving());
        rig.timer.advance(100ms);
    }
    // Five edits gave one entry: the callback runs when the saving state changes, not on each key.
    QCOMPARE(rig.savingSeen, QList<bool>{true});
    rig.timer.advance(299ms);
    QVERIFY(rig.saves.isEmpty());
    rig.controller->setBody(QStringLiteral("Second"));
    rig.timer.advance(399ms);
    QVERIFY(rig.saves.isEmpty());
    rig.timer.advance(1ms);
    QCOMPARE(rig.saves.size(), 1);
    QCOMPARE(rig.saves[0].title, QStringLiteral("Plan!!!!!"));
    QCOMPARE(rig.saves[0].body, std::optional<QString>(QStringLiteral("Second")));
    QVERIFY(!rig.controller->saving());
    QCOMPARE(rig.savingSeen, (QList<bool>{true, false}));
    // The wait is not repeating; a long idle time after the save adds no second one.
    rig.timer.advance(5s);
    QCOMPARE(rig.saves.size(), 1);
}

void TestNoteWindowController::savedNote_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<std::optional<QString>>("parentId");
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<std::optional<QString>>("savedBody");
    const std::optional<QString> parent(QStringLiteral("task-1"));
    QTest::newRow("trimmed") << QStringLiteral("  Plan  ") << QStringLiteral("\n Text \n") << parent
                             << QStringLiteral("Plan")
                             << std::optional<QString>(QStringLiteral("Text"));
    QTest::newRow("blank title") << QStringLiteral("   ") << QStringLiteral("Text") << parent
                                 << QStringLiteral("Untitled Note")
                                 << std::optional<QString>(QStringLiteral("Text"));
    // A body with nothing but white space is saved as no value, not as an empty string.
    QTest::newRow("body of blanks and empty lines")
        << QStringLiteral("Plan") << QStringLiteral("  \n\n \t\n") << parent
        << QStringLiteral("Plan") << std::optional<QString>();
    QTest::newRow("no parent") << QStringLiteral("Plan") << QString() << std::optional<QString>()
                               << QStringLiteral("Plan") << std::optional<QString>();
}

void TestNoteWindowController::savedNote()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(std::optional<QString>, parentId);
    // The time is passed in, so both stamps can be compared exactly.
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc());
    const Node saved = NoteWindowController::savedNote(noteWindowNote(), title, body,
                                                       QStringLiteral("Home"), parentId, now);
    QTEST(saved.title, "savedTitle");
    QTEST(saved.body, "savedBody");
    QCOMPARE(saved.parentId, parentId);
    QCOMPARE(saved.area, std::optional<QString>(QStringLiteral("Home")));
    QCOMPARE(saved.updatedAt, now);
    QCOMPARE(saved.touchedAt, now);
    // The rest of the note is the base's.
    QCOMPARE(saved.id, QStringLiteral("note-1"));
    QCOMPARE(saved.estimateMin, std::optional<qint64>(25));
}

void TestNoteWindowController::folderAndParentSaveAtOnce()
{
    // The updatedAt check below compares with a later DomainClock::now(), which holds only if both
    // reads give the same instant.
    ScopedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc()),
                      QTimeZone::utc());
    Node note = noteWindowNote();
    // Starting without a folder means that the one in the save can only come from pickFolder.
    note.area.reset();
    NoteWindowRig rig(note);
    // A blank title field stays blank; the save names the note.
    rig.controller->setTitle(QString());
    rig.controller->pickFolder(QStringLiteral("Recipes"));
    QCOMPARE(rig.saves.size(), 1);
    QCOMPARE(rig.saves[0].area, std::optional<QString>(QStringLiteral("Recipes")));
    QCOMPARE(rig.saves[0].title, QStringLiteral("Untitled Note"));
    QCOMPARE(rig.controller->title(), QString());
    QCOMPARE(rig.saves[0].updatedAt, DomainClock::now());
    QVERIFY(!rig.controller->saving());
    // The picked folder's save took the typed title along: the timer has nothing left.
    rig.timer.advance(1s);
    QCOMPARE(rig.saves.size(), 1);

    // An empty id and nullopt both clear the parent. Each call here changes the value (task-1,
    // none, task-2, none) and adds one save without the timer moving, hence the growing indexes.
    rig.controller->setParentId(QString());
    QCOMPARE(rig.saves.size(), 2);
    QCOMPARE(rig.saves[1].parentId, std::nullopt);
    rig.controller->setParentId(QStringLiteral("task-2"));
    QCOMPARE(rig.saves[2].parentId, std::optional<QString>(QStringLiteral("task-2")));
    rig.controller->setParentId(std::nullopt);
    QCOMPARE(rig.saves[3].parentId, std::nullopt);
}

void TestNoteWindowController::removalWritesWhatIsPending()
{
    NoteWindowRig rig;
    rig.controller->setBody(QStringLiteral("Late words"));
    // The controller goes while its 400 ms wait is still running, so its destructor has to write
    // the pending text itself.
    rig.controller.reset();
    QCOMPARE(rig.saves.size(), 1);
    QCOMPARE(rig.saves[0].body, std::optional<QString>(QStringLiteral("Late words")));
    // The timer of the window gone does nothing.
    rig.timer.advance(1s);
    QCOMPARE(rig.saves.size(), 1);

    // With no edit pending, removal writes nothing, so opening and closing a note leaves it as it
    // was.
    NoteWindowRig idle;
    idle.controller.reset();
    QVERIFY(idle.saves.isEmpty());
}

void TestNoteWindowController::anotherNoteSavesTheOldTextUnderTheOldId()
{
    NoteWindowRig rig;
    rig.controller->setBody(QStringLiteral("Typed into the first"));
    Node other = noteWindowNote(QStringLiteral("note-2"));
    other.title = QStringLiteral("Other");
    other.body = QStringLiteral("Its own text");
    // True means a different id was loaded. The pending text is written before the fields are
    // replaced; in the other order it would be lost or land in note-2.
    QVERIFY(rig.controller->setNote(other));
    QCOMPARE(rig.saves.size(), 1);
    QCOMPARE(rig.saves[0].id, QStringLiteral("note-1"));
    QCOMPARE(rig.saves[0].body, std::optional<QString>(QStringLiteral("Typed into the first")));
    QCOMPARE(rig.controller->title(), QStringLiteral("Other"));
    QCOMPARE(rig.controller->body(), QStringLiteral("Its own text"));
    QVERIFY(!rig.controller->saving());
    // The wait begun for the first note must not fire now, or it would add a save nobody typed.
    rig.timer.advance(1s);
    QCOMPARE(rig.saves.size(), 1);
}

void TestNoteWindowController::sameNoteIsTheNewBaseOnly()
{
    NoteWindowRig rig;
    rig.controller->setTitle(QStringLiteral("Typed"));
    Node newer = noteWindowNote();
    newer.title = QStringLiteral("From elsewhere");
    newer.status = QStringLiteral("done");
    // False means the id is the same: the typed fields stay, and only the note that later saves
    // build on is replaced.
    QVERIFY(!rig.controller->setNote(newer));
    QCOMPARE(rig.controller->title(), QStringLiteral("Typed"));
    rig.timer.advance(400ms);
    QCOMPARE(rig.saves.size(), 1);
    QCOMPARE(rig.saves[0].title, QStringLiteral("Typed"));
    // The status comes from the newer note and the title from the typing. A save built on the old
    // base would have undone the status change.
    QCOMPARE(rig.saves[0].status, QStringLiteral("done"));
}

void TestNoteWindowController::parentCandidatesAndShownParent()
{
    Node task(QStringLiteral("task-1"), QStringLiteral("Task"));
    Node goal(QStringLiteral("goal-1"), QStringLiteral("Goal"), QStringLiteral("goal"));
    Node otherNote(QStringLiteral("note-2"), QStringLiteral("Other"), QStringLiteral("note"));
    Node taskWithNote(QStringLiteral("task-2"), QStringLiteral("Mixed"));
    taskWithNote.facets = {QStringLiteral("task"), QStringLiteral("note")};
    const NodeList nodes =
        NodeList::fromNodes({noteWindowNote(), task, goal, otherNote, taskWithNote});
    QStringList ids;
    for (const NodePtr &node :
         NoteWindowController::parentCandidates(nodes, QStringLiteral("note-1")))
        ids.append(node->id);
    // The note itself and note-2 are left out, and so is task-2, because one of its facets is a
    // note even though another is a task. The rest keep the list's order.
    QCOMPARE(ids, (QStringList{QStringLiteral("task-1"), QStringLiteral("goal-1")}));

    QCOMPARE(NoteWindowController::shownParent(nodes, QStringLiteral("goal-1"))->title,
             QStringLiteral("Goal"));
    // An unknown id and no id both give null, so callers must check before using the result.
    QVERIFY(!NoteWindowController::shownParent(nodes, QStringLiteral("gone")));
    QVERIFY(!NoteWindowController::shownParent(nodes, std::nullopt));

    // A parent that is gone keeps its id in the next save.
    Node orphan = noteWindowNote();
    orphan.parentId = QStringLiteral("gone");
    NoteWindowRig rig(orphan);
    // saveNow writes although nothing was edited, which lets the untouched parent id be checked.
    rig.controller->saveNow();
    QCOMPARE(rig.saves[0].parentId, std::optional<QString>(QStringLiteral("gone")));
}

WEXO_TEST_GUILESS_MAIN(TestNoteWindowController)
#include "tst_note_window_controller.moc"
