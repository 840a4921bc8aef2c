// What a removal takes along: the subtree walk, the notes it keeps and the files it leaves.
#include "board/nodes/node_removal.h"
#include "board_items.h"
#include "test_registry.h"

#include <QTest>

using test_support::item;

class TestNodeRemoval : public QObject
{
    Q_OBJECT

private slots:
    void subtreeIsBreadthFirstInListOrder()
    {
        // c is listed before b, yet b's level comes first; the root need not exist.
        const NodeList nodes = NodeList::fromNodes(
            {item("c1", "b"), item("b", "r"), item("x"), item("a", "r"), item("a1", "a")});
        // Level by level: r, then its children b and a in list order, then b's child c1 and a's
        // child a1. c1 waits for its level even though it is first in the list.
        QCOMPARE(node_removal::subtreeIds(nodes, "r"), (QStringList{"r", "b", "a", "c1", "a1"}));
        // An id that is not in the list still yields itself, with no children.
        QCOMPARE(node_removal::subtreeIds(nodes, "missing"), QStringList{"missing"});
    }

    // a and b are each other's parent. Starting at a, the walk adds b, then c below b, and passes
    // over a because it was already visited; without that it would not end.
    void parentLinksThatLoopEndTheWalk()
    {
        const NodeList nodes =
            NodeList::fromNodes({item("a", "b"), item("b", "a"), item("c", "b")});
        QCOMPARE(node_removal::subtreeIds(nodes, "a"), (QStringList{"a", "b", "c"}));
    }

    void notesAndEverythingBelowThemAreKept()
    {
        // r (task) > n (note) > t (task) > u (task); r > s (task); the root note is not kept.
        const NodeList nodes =
            NodeList::fromNodes({item("r", nullptr, "note"), item("n", "r", "note"), item("t", "n"),
                                 item("u", "t"), item("s", "r")});
        const QStringList subtree = node_removal::subtreeIds(nodes, "r");
        // The root is given separately because r is itself a note and would otherwise keep its
        // whole subtree. n is kept with t and u below it, while s hangs directly from r and goes.
        QCOMPARE(node_removal::preservedNoteIds(nodes, subtree, "r"),
                 (QSet<QString>{"n", "t", "u"}));
    }

    void filesOfFileItemsAndNotePictures()
    {
        Node file = item("f", nullptr, "file");
        file.filePath = QStringLiteral("ws/f/report.pdf");
        Node blank = item("g", nullptr, "file");
        // A path of blanks counts as no file, so it adds nothing to the result.
        blank.filePath = QStringLiteral("  ");
        Node note = item("n", nullptr, "note");
        // Only the wexo-file address yields a stored path, with the scheme cut off; the picture on
        // the web is not the app's to remove.
        note.body = QStringLiteral("text\n![a](wexo-file://ws/n/a.png)\n![b](https://x/b.png)");
        Node task = item("t");
        // Pictures are looked for in the bodies of notes, so this one in a task is passed over.
        task.body = QStringLiteral("![a](wexo-file://ws/t/ignored.png)");
        const QList<NodePtr> removed = NodeList::fromNodes({file, blank, note, task}).items();
        QCOMPARE(node_removal::storedFilePaths(removed),
                 (QStringList{"ws/f/report.pdf", "ws/n/a.png"}));
    }

    // A removed note takes only the pictures uploaded into it that nothing left on the board
    // still shows.
    void notePicturesLeaveOnlyWhenTheirsAndUnused_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("otherBody");
        QTest::addColumn<QString>("otherFile");
        QTest::addColumn<QStringList>("removedPaths");
        // The path reads workspace, node id, file name; the first two parts tell whether a picture
        // belongs to the note.
        const QString own = QStringLiteral("![a](wexo-file://ws/n/a.png)");
        QTest::newRow("its own picture")
            << own << QString() << QString() << QStringList{"ws/n/a.png"};
        // The other note stays on the board and would show a broken picture if the file went.
        QTest::newRow("its picture also in another note")
            << own << QStringLiteral("see\n![copy](wexo-file://ws/n/a.png)") << QString()
            << QStringList{};
        QTest::newRow("its picture as another node's file")
            << own << QString() << QStringLiteral("ws/n/a.png") << QStringList{};
        // The folder is m's and the note's id is n, so removing n must leave the file alone.
        QTest::newRow("another note's picture pasted into it")
            << QStringLiteral("![b](wexo-file://ws/m/b.png)") << QString() << QString()
            << QStringList{};
        // The node id matches but the workspace does not, so comparing the id alone would not do.
        QTest::newRow("another workspace's folder of the same note id")
            << QStringLiteral("![c](wexo-file://other/n/c.png)") << QString() << QString()
            << QStringList{};
        // With no workspace part in front, the path does not have the form of one of the note's
        // own uploads.
        QTest::newRow("a picture at the bucket's top")
            << QStringLiteral("![d](wexo-file://n/d.png)") << QString() << QString()
            << QStringList{};
    }

    void notePicturesLeaveOnlyWhenTheirsAndUnused()
    {
        QFETCH(QString, body);
        QFETCH(QString, otherBody);
        QFETCH(QString, otherFile);
        QFETCH(QStringList, removedPaths);
        Node note = item("n", nullptr, "note");
        // Needed for the ownership check, which compares the path's first part with the note's
        // workspace.
        note.workspaceId = QStringLiteral("ws");
        note.body = body;
        Node other = item("m", nullptr, "note");
        other.workspaceId = QStringLiteral("ws");
        other.body = otherBody;
        // Without a path in the row the field stays as item() left it, so a missing file is not
        // tested as an empty path.
        if (!otherFile.isEmpty())
            other.filePath = otherFile;
        const QList<NodePtr> removed = NodeList::fromNodes({note}).items();
        const QList<NodePtr> left = NodeList::fromNodes({other}).items();
        // The second list is what remains on the board; a picture that is used there, in a body or
        // as a file, is taken out of the result.
        QCOMPARE(node_removal::storedFilePaths(removed, left), removedPaths);
    }
};

WEXO_TEST_GUILESS_MAIN(TestNodeRemoval)
#include "tst_node_removal.moc"
