// The completed panel without widgets: its search, completion labels and chips.
#include "app_translations.h"
#include "home/completed/completed_tasks_model.h"
#include "time/scoped_clock.h"

#include "test_registry.h"

#include <QTest>

namespace {

// Checks the plain functions behind the completed panel: completionLabel for the time of
// completion, rowValues for what a row shows, filter for the search and emptyState for the text of
// an empty list. The functions are called directly with nodes, callbacks and a Translator, without
// a store or a widget. The time labels depend on the current moment and its zone, so those tests
// pin a ScopedClock in this zone before calling. Unlike a shared clock set in init(), it is local
// to the test, because the moment can change with the data row.
const QTimeZone completedBerlin("Europe/Berlin");

// The default arguments are null strings, and null means the field is not touched. An empty but
// non-null string would be assigned, which is why the checks use isNull() and not isEmpty().
NodePtr completedNode(const QString &id, const QString &title, const QString &body = {},
                      const QString &area = {})
{
    Node node(id, title);
    node.status = QStringLiteral("done");
    if (!body.isNull())
        node.body = body;
    if (!area.isNull())
        node.area = area;
    return std::make_shared<const Node>(node);
}

QStringList completedIds(const QList<NodePtr> &nodes)
{
    QStringList ids;
    for (const NodePtr &node : nodes)
        ids.append(node->id);
    return ids;
}

} // namespace

class TestCompletedTasksModel : public QObject
{
    Q_OBJECT

private slots:
    // Today and yesterday are calendar days in the clock's zone, not spans of 24 hours. In the
    // summer time row, midnight of 30 March is 22:00 UTC; 24 hours earlier it is 23:00 on 28
    // March, an hour before yesterday began.
    void completionLabel_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("done");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("label");
        const QDateTime noon(QDate(2025, 6, 10), QTime(12, 0), completedBerlin);
        QTest::newRow("today, en")
            << noon << QDateTime(QDate(2025, 6, 10), QTime(9, 5), completedBerlin) << false
            << "Today, 09:05";
        QTest::newRow("today, de")
            << noon << QDateTime(QDate(2025, 6, 10), QTime(9, 5), completedBerlin) << true
            << "Heute, 09:05";
        // One minute before midnight is the last moment of yesterday that a label can show. The
        // final row takes the same time one day earlier and gets the date instead, without a time.
        QTest::newRow("yesterday")
            << noon << QDateTime(QDate(2025, 6, 9), QTime(23, 59), completedBerlin) << false
            << "Yesterday, 23:59";
        QTest::newRow("older, en")
            << noon << QDateTime(QDate(2025, 3, 5), QTime(8, 0), completedBerlin) << false
            << "5. Mar 2025";
        QTest::newRow("older, de")
            << noon << QDateTime(QDate(2025, 3, 5), QTime(8, 0), completedBerlin) << true
            << "5. Mär 2025";
        // The day the clocks go forward has 23 hours: its midnight minus 24 hours is no
        // midnight of the day before.
        QTest::newRow("yesterday across the change to summer time")
            << QDateTime(QDate(2026, 3, 30), QTime(8, 0), completedBerlin)
            << QDateTime(QDate(2026, 3, 29), QTime(23, 59), completedBerlin) << false
            << "Yesterday, 23:59";
        QTest::newRow("the day before yesterday")
            << noon << QDateTime(QDate(2025, 6, 8), QTime(23, 59), completedBerlin) << false
            << "8. Jun 2025";
    }

    void completionLabel()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, done);
        QFETCH(bool, german);
        QFETCH(QString, label);
        // Must exist before the call: completionLabel is given the completion time but not the
        // present one.
        ScopedClock clock(now, completedBerlin);
        QCOMPARE(completed_tasks::completionLabel(done, Translator(german)), label);
    }

    void rowFallsBackToUpdatedAtAndNamesTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("chip");
        // The facet wins over the kind: a task with the facet "goal" gets the chip "Goal". The
        // other rows have no facets and fall back to the kind.
        QTest::newRow("goal facet on a task") << "task" << QStringList{"goal"} << false << "Goal";
        QTest::newRow("link, en") << "link" << QStringList{} << false << "LINK";
        QTest::newRow("link, de") << "link" << QStringList{} << true << "LINK";
        QTest::newRow("task, de") << "task" << QStringList{} << true << "Aufgabe";
    }

    void rowFallsBackToUpdatedAtAndNamesTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(bool, german);
        QFETCH(QString, chip);
        const QDateTime now(QDate(2025, 6, 10), QTime(12, 0), completedBerlin);
        ScopedClock clock(now, completedBerlin);
        Node node(QStringLiteral("n"), QStringLiteral("Tax"), kind);
        node.facets = facets;
        node.status = QStringLiteral("done");
        // completedAt is not set on this node, so the completion label has to come from updatedAt.
        node.updatedAt = QDateTime(QDate(2025, 6, 10), QTime(9, 5), completedBerlin);
        node.body = QStringLiteral("  invoice  \n");
        completed_tasks::RowFacts reads;
        QStringList colourAsked;
        // Answers true for this node's id alone, so holdsOpenWork also shows that the row asks
        // with the right id.
        reads.holdsOpenWork = [](const QString &id) { return id == QLatin1String("n"); };
        // The catalogue answers with a fallback as the settings store does.
        reads.tr = [german](const QString &key, const QString &fallback) {
            return AppTranslations::contains(key) ? AppTranslations::t(key, german) : fallback;
        };
        // Writes down each kind it is asked for. The list is captured by reference and must
        // outlive the calls made through reads.
        reads.kindColour = [&colourAsked](const QString &kind) {
            colourAsked.append(kind);
            return QColor(Qt::red);
        };
        const completed_tasks::RowParts values =
            completed_tasks::rowValues(node, reads, Translator(german));
        QCOMPARE(values.kindText, chip);
        // Comparing the whole list checks two things: the colour is asked for once, and for the
        // first facet if there is one, otherwise for the kind.
        QCOMPARE(colourAsked, QStringList{facets.isEmpty() ? kind : facets.first()});
        QCOMPARE(values.completion,
                 german ? QStringLiteral("Heute, 09:05") : QStringLiteral("Today, 09:05"));
        // Blanks and the line break around the body are cut off.
        QCOMPARE(values.body, QStringLiteral("invoice"));
        QVERIFY(values.holdsOpenWork);
    }

    // The body's line is plain text in the body's own dialect.
    void bodyLineShowsNoMarker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("line");
        // Bold marks vanish, the link shrinks to its text, and the line break with its "- "
        // becomes " • ", which leaves a single line.
        QTest::newRow("description") << "task"
                                     << "**Rechnung** an [Anna](mailto:a@x.de)\n- Beleg"
                                     << "Rechnung an Anna • Beleg";
        // In a note the underscores go, the blank line shrinks to one space, and the open checkbox
        // "- [ ]" turns into ☐ without a bullet before it.
        QTest::newRow("note") << "note"
                              << "_Bitte_ prüfen:\n\n- [ ] Lohnsteuer"
                              << "Bitte prüfen: ☐ Lohnsteuer";
    }
    void bodyLineShowsNoMarker()
    {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(QString, line);
        Node node(QStringLiteral("n"), QStringLiteral("Tax"), kind);
        node.facets = {kind};
        node.status = QStringLiteral("done");
        node.body = body;
        const QDateTime now(QDate(2025, 6, 10), QTime(12, 0), completedBerlin);
        ScopedClock clock(now, completedBerlin);
        node.updatedAt = now;
        completed_tasks::RowFacts reads;
        // Returns the fallback for any key, since only the body is compared here.
        reads.tr = [](const QString &, const QString &fallback) { return fallback; };
        reads.kindColour = [](const QString &) { return QColor(Qt::red); };
        QCOMPARE(completed_tasks::rowValues(node, reads, Translator::english()).body, line);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // An empty query keeps all nodes in their order, and so does one of blanks, because the
        // query is trimmed before matching.
        QTest::newRow("empty") << "" << QStringList{"a", "b", "c"};
        QTest::newRow("blanks filter nothing") << "   " << QStringList{"a", "b", "c"};
        QTest::newRow("body, ignoring case") << "INVOICE" << QStringList{"b"};
        // "finan" is found in the area "Finances" of node "c", whose title and body do not contain
        // it.
        QTest::newRow("folder") << "finan" << QStringList{"c"};
        QTest::newRow("title, trimmed") << "  call " << QStringList{"a"};
        QTest::newRow("none") << "zzz" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        // Each node can be found through a different field: "a" by its title, "b" by its body, "c"
        // by its area. A hit therefore tells which field was searched.
        const QList<NodePtr> nodes{completedNode("a", "Call Anna"),
                                   completedNode("b", "March", "send the invoice"),
                                   completedNode("c", "Receipts", {}, "Finances")};
        QCOMPARE(completedIds(completed_tasks::filter(nodes, query)), ids);
    }

    void emptyStateNamesTheQueryAsTyped()
    {
        // Here the query is not trimmed. Two blanks count as a search and appear between the
        // quotes unchanged, although filter() treats the same query as no filter. Only the empty
        // query gives the "Nothing completed yet" state.
        const completed_tasks::EmptyState search =
            completed_tasks::emptyState("  ", Translator::english());
        QVERIFY(search.search);
        QCOMPARE(search.text, QStringLiteral("No results for \"  \""));
        const completed_tasks::EmptyState none =
            completed_tasks::emptyState({}, Translator::english());
        QVERIFY(!none.search);
        QCOMPARE(none.title, QStringLiteral("Nothing completed yet"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestCompletedTasksModel)
#include "tst_completed_tasks_model.moc"
