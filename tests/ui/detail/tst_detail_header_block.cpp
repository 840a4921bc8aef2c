// What the detail header offers for each kind and state of an item, and the copies it hands on.
#include "detail/detail_header_block.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

// The table-driven test feeds a node, a projects flag and a goal through partsFor() and compares
// the parts that come back, while copies() calls the edit helpers directly. Those helpers return
// changed nodes and leave the one passed in alone, so a single source node serves all the checks
// in copies().
class TestDetailHeaderBlock : public QObject
{
    Q_OBJECT

private slots:
    void parts_data();
    void parts();
    void copies();
};

// The first four columns are inputs and the last five are expected results. Values are streamed by
// position, so a new column needs a value in each row, in the same order.
void TestDetailHeaderBlock::parts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("hasProjects");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("holdToggle");
    QTest::addColumn<bool>("goalBadge");
    QTest::addColumn<bool>("projectChip");
    QTest::newRow("open held task")
        << "task"
        << "open" << true << true << true << true << true << true << true;
    // Hold stays true in the input, which shows that the done status alone takes away both the
    // held look and the toggle.
    QTest::newRow("done task: check, no hold")
        << "task"
        << "done" << true << true << true << false << false << true << true;
    QTest::newRow("note: icon only")
        << "note"
        << "open" << false << true << false << false << false << true << true;
    QTest::newRow("goal: no goal badge")
        << "goal"
        << "open" << false << true << true << false << true << false << true;
    QTest::newRow("no projects, no project chip")
        << "link"
        << "open" << false << false << false << false << false << true << false;
}

void TestDetailHeaderBlock::parts()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(bool, hold);
    QFETCH(bool, hasProjects);
    Node node(QStringLiteral("n"), QStringLiteral("Item"), kind);
    node.status = status;
    node.hold = hold;
    // A linked goal is passed in for each row, so the missing badge in the goal row comes from the
    // node's kind and not from an absent goal.
    const NodePtr goal = std::make_shared<const Node>(QStringLiteral("g"), QStringLiteral("Ziel"),
                                                      QStringLiteral("goal"));
    const DetailHeaderBlock::Parts parts = DetailHeaderBlock::partsFor(node, hasProjects, goal);
    QTEST(parts.checkable, "checkable");
    QTEST(parts.held, "held");
    QTEST(parts.holdToggle, "holdToggle");
    QTEST(parts.linkedGoalTitle.has_value(), "goalBadge");
    QTEST(parts.projectChip, "projectChip");
    // Done has no column of its own because it follows directly from the status input.
    QCOMPARE(parts.done, status == QLatin1String("done"));
}

void TestDetailHeaderBlock::copies()
{
    const QTimeZone zone("Europe/Berlin");
    // With the clock pinned, the stamps written by the helpers can be compared for equality with a
    // now read separately.
    ScopedClock clock(QDateTime(QDate(2026, 3, 11), QTime(9, 0), zone), zone);
    Node node(QStringLiteral("n"), QStringLiteral("Alt"));
    // Both stamps start three days back so that a kept stamp differs from a renewed one.
    node.touchedAt = node.updatedAt = DomainClock::now().addDays(-3);
    const QDateTime now = DomainClock::now();

    const Node titled = DetailHeaderBlock::titled(node, QStringLiteral("Neu"));
    QCOMPARE(titled.title, QStringLiteral("Neu"));
    QCOMPARE(titled.touchedAt, now);
    QCOMPARE(titled.updatedAt, now);

    const Node starred = DetailHeaderBlock::starred(node, 3);
    QCOMPARE(starred.stars, 3);
    QCOMPARE(starred.updatedAt, now);
    QCOMPARE(starred.touchedAt, node.touchedAt); // only title and body edits touch

    // The source node is not on hold, so one toggle gives true and toggling that result gives
    // false again.
    QVERIFY(DetailHeaderBlock::holdToggled(node).hold);
    QVERIFY(!DetailHeaderBlock::holdToggled(DetailHeaderBlock::holdToggled(node)).hold);
}

WEXO_TEST_GUILESS_MAIN(TestDetailHeaderBlock)
#include "tst_detail_header_block.moc"
