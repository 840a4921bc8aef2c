// What a row of the classic list shows of its node and facts.
#include "home/list/classic_row_model.h"
#include "time/scoped_clock.h"

#include "test_registry.h"

#include <QTest>

namespace {

// Checks the texts, colours and flags that ClassicRowModel::build derives for one row from a Node,
// a ClassicRowFacts and a KitLook. Each test builds these three by hand, often with empty facts,
// and reads the finished model, so no widget is involved. What cannot be read off the node alone,
// such as child counts, the total estimate and the score, comes in through the facts; colours and
// language come in through the look. The clock is pinned to classicRowNow, from which the node
// dates are counted.
const QDateTime classicRowNow(QDate(2026, 3, 18), QTime(10, 0), QTimeZone::utc());

// The colours all differ, so a comparison with one of them tells which role the model picked.
KitLook classicRowLook(bool german = false)
{
    KitLook look;
    look.german = german;
    look.muted = QColor(0xFF64748B);
    look.danger = QColor(0xFFDC2626);
    look.warning = QColor(0xFFD97706);
    look.success = QColor(0xFF059669);
    look.goal = QColor(0xFF7C3AED);
    look.onSurface = QColor(0xFF0F172A);
    return look;
}

// Returns the first item of that kind, or nullptr when the row has none. The pointer leads into
// model.metadata, so the model must stay alive and unchanged while it is used; do not pass a
// temporary.
const ClassicRowMetaItem *rowItemOf(const ClassicRowModel &model, ClassicRowMetaItem::Kind kind)
{
    for (const ClassicRowMetaItem &item : model.metadata)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

} // namespace

class TestClassicRowModel : public QObject
{
    Q_OBJECT

private slots:
    // ClassicRowModel::build takes no time argument, so words such as "yesterday" and "Tomorrow"
    // hang on this clock.
    void init() { _clock.emplace(classicRowNow, QTimeZone::utc()); }
    void cleanup() { _clock.reset(); }

    // Done wins over the deadline: five days past it, the date keeps the muted colour and the
    // weight 500, and the check button offers to reopen.
    void doneNode()
    {
        Node node(QStringLiteral("n"), QStringLiteral("Tax"));
        node.status = QStringLiteral("done");
        node.deadline = classicRowNow.addDays(-5);
        const KitLook look = classicRowLook();
        const ClassicRowModel m = ClassicRowModel::build(node, {}, look);
        QVERIFY(m.done);
        QCOMPARE(m.titleColour, look.muted);
        QCOMPARE(m.checkTooltip, QStringLiteral("Reopen"));
        // An old deadline of finished work is no danger.
        QCOMPARE(m.dateColour, look.muted);
        QCOMPARE(m.dateWeight, 500);
    }

    void dateLabel_data()
    {
        QTest::addColumn<std::optional<int>>("due");
        QTest::addColumn<std::optional<int>>("deadline");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("playItem");
        using O = std::optional<int>;
        // A deadline reads "Due ..." and changes colour as it nears: danger once past, warning on
        // the day itself, muted when ten days off. 18 March plus ten days is 28 March.
        QTest::newRow("deadline yesterday") << O() << O(-1) << "Due yesterday"
                                            << "danger" << false;
        QTest::newRow("deadline today") << O() << O(0) << "Due today"
                                        << "warning" << false;
        QTest::newRow("deadline in ten days") << O() << O(10) << "Due 28. Mar"
                                              << "muted" << false;
        // Without a deadline the work-on date takes the label, without "Due", and needs no item of
        // its own.
        QTest::newRow("only a work-on date") << O(1) << O() << "Tomorrow"
                                             << "muted" << false;
        // The deadline takes the label, so the work-on date moves to a separate WorkOn item. This
        // is the one row that expects it.
        QTest::newRow("both: the play item") << O(1) << O(10) << "Due 28. Mar"
                                             << "muted" << true;
        QTest::newRow("neither") << O() << O() << ""
                                 << "muted" << false;
    }

    void dateLabel()
    {
        QFETCH(std::optional<int>, due);
        QFETCH(std::optional<int>, deadline);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(bool, playItem);
        Node node(QStringLiteral("n"), QStringLiteral("Tax"));
        if (due)
            node.dueDate = classicRowNow.addDays(*due);
        if (deadline)
            node.deadline = classicRowNow.addDays(*deadline);
        const KitLook look = classicRowLook();
        const ClassicRowModel m = ClassicRowModel::build(node, {}, look);
        QCOMPARE(m.dateLabel, label);
        // The table names colours by word because the look is only created here. Any word other
        // than danger or warning means muted.
        const QColor expected = colour == QLatin1String("danger")    ? look.danger
                                : colour == QLatin1String("warning") ? look.warning
                                                                     : look.muted;
        // With neither date there is no label, so its colour is left unchecked; "muted" in that
        // row only fills the column.
        if (!label.isEmpty())
            QCOMPARE(m.dateColour, expected);
        QCOMPARE(rowItemOf(m, ClassicRowMetaItem::Kind::WorkOn) != nullptr, playItem);
    }

    // The look's german flag alone picks the language of the placeholder for an empty title.
    void untitled_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        QTest::newRow("de") << true << "Ohne Titel";
        QTest::newRow("en") << false << "Untitled";
    }

    void untitled()
    {
        QFETCH(bool, german);
        QFETCH(QString, title);
        const ClassicRowModel m = ClassicRowModel::build(Node(QStringLiteral("n"), QString()), {},
                                                         classicRowLook(german));
        QCOMPARE(m.title, title);
    }

    void childrenAndZoom_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("success");
        // The success colour needs all children done: 3 of 3 has it, 2 of 3 stays muted.
        QTest::newRow("3 of 3") << 3 << 3 << "3/3" << true;
        QTest::newRow("2 of 3") << 3 << 2 << "2/3" << false;
        QTest::newRow("none") << 0 << 0 << "" << false;
    }

    void childrenAndZoom()
    {
        QFETCH(int, children);
        QFETCH(int, done);
        QFETCH(QString, text);
        QFETCH(bool, success);
        ClassicRowFacts facts;
        facts.childCount = children;
        facts.doneChildCount = done;
        const KitLook look = classicRowLook();
        const ClassicRowModel m = ClassicRowModel::build(Node(QStringLiteral("n")), facts, look);
        const ClassicRowMetaItem *item = rowItemOf(m, ClassicRowMetaItem::Kind::Children);
        // Without children the item is missing altogether, not shown as "0/0". The null QString
        // used then equals the empty text from the table, since QString compares null and empty as
        // equal.
        QCOMPARE(item ? item->text : QString(), text);
        if (item)
            QCOMPARE(item->colour, success ? look.success : look.muted);
        // With children the zoom button always shows, without only while hovered.
        QCOMPARE(m.zoomVisible(false), children > 0);
        QVERIFY(m.zoomVisible(true));
    }

    // The kind "goal", the third constructor argument, sets the flag and turns dropping off. The
    // second node, built without a kind, shows that dropping is otherwise on.
    void goalRowHasFlagAndTakesNoFiles()
    {
        Node goal(QStringLiteral("g"), QStringLiteral("Win clients"), QStringLiteral("goal"));
        const ClassicRowModel m = ClassicRowModel::build(goal, {}, classicRowLook());
        QVERIFY(m.goal);
        QVERIFY(!m.dropEnabled);
        QVERIFY(
            ClassicRowModel::build(Node(QStringLiteral("t")), {}, classicRowLook()).dropEnabled);
    }

    void estimateFromDescendantsAndScore()
    {
        ClassicRowFacts facts;
        facts.totalEstimate = 75; // 30 and 45 minutes below
        facts.score = 42.5;
        const ClassicRowModel m =
            ClassicRowModel::build(Node(QStringLiteral("n")), facts, classicRowLook());
        // The node has no estimate of its own, so the 75 minutes come from the facts: 60 make the
        // hour, 15 remain.
        QCOMPARE(rowItemOf(m, ClassicRowMetaItem::Kind::Estimate)->text, QStringLiteral("1 h 15"));
        // 42.5 is rounded up to a whole number, and the tooltip repeats the rounded 43 rather than
        // the exact score.
        QCOMPARE(m.scoreText, QStringLiteral("43"));
        QCOMPARE(m.scoreTooltip, QStringLiteral("Score 43 · Click for details"));
        QCOMPARE(m.zoomTooltip, QStringLiteral("Open in zoom view"));
    }

private:
    std::optional<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestClassicRowModel)
#include "tst_classic_row_model.moc"
