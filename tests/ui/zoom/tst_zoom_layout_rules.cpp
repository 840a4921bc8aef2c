// The zoom layouts' pure rules: which cards show in which cells, what a slot or card takes and
// where the child lands, and which children stand in which type column.
#include "app_translations.h"
#include "test_registry.h"
#include "zoom/zoom_layout_rules.h"

#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// "a" in group A, "x" without one: one letter an id, the rest of the name its group.
NodePtr layoutNode(const QString &id, const QString &group = {})
{
    // The constructor takes an id and a title; the same letter serves as both, because the checks
    // below read ids alone.
    Node node(id, id);
    // A spec without a group leaves groupId as a fresh Node has it. Setting an empty string here
    // instead could make "x" look like a member of a group with an empty name.
    if (!group.isEmpty())
        node.groupId = group;
    return std::make_shared<const Node>(node);
}

// Builds the children in the order of the specs, which matters: the order of the cards and of the
// nodes within them is taken from it.
QList<NodePtr> layoutNodes(const QStringList &specs)
{
    QList<NodePtr> nodes;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(':'));
        // "b1:B" splits into "b1" and "B". "x" has one part only, and value(1) then gives an empty
        // string where at(1) would go out of range.
        nodes.append(layoutNode(parts.at(0), parts.value(1)));
    }
    return nodes;
}

// "B[b1,b3]" for a group card, "~[x]" for the ungrouped card, "+" for the new-group area.
QString layoutItemText(const zoom_layout_rules::CardItem &item)
{
    using Kind = zoom_layout_rules::CardItem::Kind;
    // The new-group area is answered first, before the code below reads a group id or nodes from
    // the item.
    if (item.kind == Kind::NewGroupArea)
        return QStringLiteral("+");
    QStringList ids;
    for (const NodePtr &node : item.nodes)
        ids.append(node->id);
    // The "~" follows from the item's kind and not from an empty group id, so the two sorts of
    // card can't be mixed up in a comparison. A card without children still prints its brackets,
    // as in "C[]".
    return (item.kind == Kind::Ungrouped ? QStringLiteral("~") : item.groupId) + QLatin1Char('[') +
           ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// Qt Test runs each slot ending in _data first and then the slot of the same name once for each
// row, so a new case is usually a new row. The slots share no state: nodes are built from short
// specs, handed to the rules and compared as text.
class TestZoomLayoutRules : public QObject
{
    Q_OBJECT

private slots:
    void cardsAndRows_data();
    void cardsAndRows();
    void slotDrops_data();
    void slotDrops();
    void cardDrops_data();
    void cardDrops();
    void typeColumns();
    void dragCarriesTheIdOnly();
};

void TestZoomLayoutRules::cardsAndRows_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("rows");

    // b1 opens card B, a1 opens card A and b2 joins B. Of the pending groups, C gets an empty card
    // while A adds none, having one already. The five items, numbered 0 to 4, then fill two
    // columns: 0 and 1, 2 and 3, and 4 alone.
    QTest::newRow("first appearance, then pending, ungrouped, area")
        << QStringList{"b1:B", "a1:A", "b2:B", "x"} << QStringList{"C", "A"}
        << QStringList{"B[b1,b2]", "A[a1]", "C[]", "~[x]", "+"} << "0,1 2,3 4,-";
    // A pending group needs no child to get a card; P and Q keep the order they are given in.
    QTest::newRow("only pending groups")
        << QStringList{} << QStringList{"P", "Q"} << QStringList{"P[]", "Q[]", "+"} << "0,1 2,-";
    QTest::newRow("only ungrouped")
        << QStringList{"x", "y"} << QStringList{} << QStringList{"~[x,y]", "+"} << "0,1";
    // Without children and pending groups even the "+" area is left out, so there are no rows and
    // the joined text is empty.
    QTest::newRow("nothing: the empty state alone")
        << QStringList{} << QStringList{} << QStringList{} << "";
}

void TestZoomLayoutRules::cardsAndRows()
{
    QFETCH(QStringList, children);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, items);
    QFETCH(QString, rows);
    const zoom_layout_rules::CardLayout layout =
        zoom_layout_rules::cardsFor(layoutNodes(children), pending);
    // Comparing the whole list of texts checks kinds, groups, members and order at once, and a
    // failure shows the differing card in readable form.
    QStringList shown;
    for (const zoom_layout_rules::CardItem &item : layout.items)
        shown.append(layoutItemText(item));
    QCOMPARE(shown, items);
    QCOMPARE(layout.empty, items.isEmpty());
    QStringList cells;
    // Each row holds two indices into layout.items. A negative right index means that the left
    // item has no neighbour, so the pair for item 4 alone prints as "4,-".
    for (const auto &[left, right] : layout.rows)
        cells.append(QStringLiteral("%1,%2").arg(left).arg(right < 0 ? QStringLiteral("-")
                                                                     : QString::number(right)));
    QCOMPARE(cells.join(QLatin1Char(' ')), rows);
}

// A slot is the gap before the member of that index, so three members have the slots 0 to 3, the
// last being the end of the card. The "after" column is compared for accepted drops only; in
// refused rows it merely shows the order that stays.
void TestZoomLayoutRules::slotDrops_data()
{
    QTest::addColumn<QString>("child");       // id:group of the dragged child
    QTest::addColumn<QString>("slotGroup");   // empty: the ungrouped card
    QTest::addColumn<QStringList>("members"); // the slot's card, shown order
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QStringList>("after");

    const QStringList abc{"a:G", "b:G", "c:G"};
    QTest::newRow("own group, slot 0") << "b:G"
                                       << "G" << abc << 0 << true << QStringList{"b", "a", "c"};
    // b stands at index 1. Gap 1 lies right before it and gap 2 right after it, so either drop
    // would leave a, b, c as it is, and both are refused.
    QTest::newRow("own group, slot 1: same place")
        << "b:G"
        << "G" << abc << 1 << false << QStringList{"a", "b", "c"};
    QTest::newRow("own group, slot 2: same place")
        << "b:G"
        << "G" << abc << 2 << false << QStringList{"a", "b", "c"};
    // The slot is counted while the dragged child still stands in the list: 3 is the end of a, b,
    // c. With b taken out the end is index 2, which gives a, c, b; inserting at 3 without that
    // shift would run past the end.
    QTest::newRow("own group, slot 3") << "b:G"
                                       << "G" << abc << 3 << true << QStringList{"a", "c", "b"};
    QTest::newRow("own group, first to the end")
        << "a:G"
        << "G" << abc << 3 << true << QStringList{"b", "c", "a"};
    // z is not among the members, so nothing is taken out and the slot is the insert position as
    // it stands. No slot can be its present place, so each one tried here accepts.
    QTest::newRow("other group, slot 0")
        << "z:A"
        << "G" << abc << 0 << true << QStringList{"z", "a", "b", "c"};
    QTest::newRow("other group, every slot: 1")
        << "z:A"
        << "G" << abc << 1 << true << QStringList{"a", "z", "b", "c"};
    QTest::newRow("ungrouped among ungrouped")
        << "y"
        << "" << QStringList{"x", "y", "w"} << 0 << true << QStringList{"y", "x", "w"};
    // The ungrouped card follows the same rule as a group card: y is at index 1, and slot 2 is the
    // gap right behind it.
    QTest::newRow("ungrouped beside itself")
        << "y"
        << "" << QStringList{"x", "y", "w"} << 2 << false << QStringList{"x", "y", "w"};
    // The child leaves its group here, so the drop changes something whatever the slot.
    QTest::newRow("grouped onto the ungrouped card")
        << "b:G"
        << "" << QStringList{"x", "w"} << 1 << true << QStringList{"x", "b", "w"};
    QTest::newRow("ungrouped into a group")
        << "x"
        << "G" << abc << 2 << true << QStringList{"a", "b", "x", "c"};
}

void TestZoomLayoutRules::slotDrops()
{
    QFETCH(QString, child);
    QFETCH(QString, slotGroup);
    QFETCH(QStringList, members);
    QFETCH(int, slot);
    QFETCH(bool, accepts);
    QFETCH(QStringList, after);
    const NodePtr dragged = layoutNodes({child}).first();
    // The table holds plain strings, so an empty one stands for the ungrouped card and is turned
    // into nullopt, the form the rules take.
    const std::optional<QString> group =
        slotGroup.isEmpty() ? std::nullopt : std::optional<QString>(slotGroup);
    const QList<NodePtr> shown = layoutNodes(members);
    QCOMPARE(zoom_layout_rules::slotAccepts(*dragged, group, slot, shown), accepts);
    // The order after a drop is asked for only when the drop is accepted, as a caller would do;
    // refused rows never reach orderAfterSlotDrop.
    if (accepts)
        QCOMPARE(zoom_layout_rules::orderAfterSlotDrop(*dragged, group, slot, shown), after);
}

// A drop on a card as a whole has no position, so it is accepted only where it would change the
// child's group: A onto B, A onto ungrouped or ungrouped onto B, but not A onto A.
void TestZoomLayoutRules::cardDrops_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("cardGroup");
    QTest::addColumn<bool>("accepts");

    QTest::newRow("own group card refuses") << "a:A"
                                            << "A" << false;
    QTest::newRow("other group card takes") << "a:A"
                                            << "B" << true;
    QTest::newRow("ungrouped card refuses an ungrouped child") << "x"
                                                               << "" << false;
    QTest::newRow("ungrouped card takes a grouped child") << "a:A"
                                                          << "" << true;
    QTest::newRow("group card takes an ungrouped child") << "x"
                                                         << "B" << true;
}

void TestZoomLayoutRules::cardDrops()
{
    QFETCH(QString, child);
    QFETCH(QString, cardGroup);
    QFETCH(bool, accepts);
    const NodePtr dragged = layoutNodes({child}).first();
    QCOMPARE(zoom_layout_rules::cardAccepts(
                 *dragged, cardGroup.isEmpty() ? std::nullopt : std::optional<QString>(cardGroup)),
             accepts);
}

// Columns come from a node's facets, with the kind as a fallback in the case of a file, and their
// order is fixed. The test covers a node with two facets, two nodes stripped of their facets and a
// link left as constructed.
void TestZoomLayoutRules::typeColumns()
{
    Node both(QStringLiteral("both"), QStringLiteral("both"));
    both.facets = {QStringLiteral("task"), QStringLiteral("note")};
    // With its facets cleared, only the kind "file" is left to place this node, and it must still
    // reach the last column.
    Node bareFile(QStringLiteral("bare-file"), QStringLiteral("scan.pdf"), QStringLiteral("file"));
    bareFile.facets.clear();
    // This one has no facets either, but no column is expected to list it: being a plain task by
    // kind isn't enough.
    Node bareTask(QStringLiteral("bare-task"), QStringLiteral("bare"));
    bareTask.facets.clear();
    Node link(QStringLiteral("link"), QStringLiteral("site"), QStringLiteral("link"));
    const QList<NodePtr> children{
        std::make_shared<const Node>(both), std::make_shared<const Node>(bareFile),
        std::make_shared<const Node>(bareTask), std::make_shared<const Node>(link)};
    // The language may change the labels but neither the order nor the members of the columns, so
    // the same list of members is expected in both rounds.
    for (const bool german : {true, false}) {
        const QList<zoom_layout_rules::TypeColumn> columns =
            zoom_layout_rules::typeColumns(children, Translator(german));
        QStringList labels;
        QStringList members;
        for (const zoom_layout_rules::TypeColumn &column : columns) {
            labels.append(column.label);
            QStringList ids;
            for (const NodePtr &node : column.nodes)
                ids.append(node->id);
            members.append(ids.join(QLatin1Char(',')));
        }
        // The node with two facets stands in the first two columns, the link in the third and the
        // file in the fifth. The fourth has no members but is still returned, so an index keeps
        // its meaning whatever the children are.
        QCOMPARE(members, (QStringList{"both", "both", "link", "", "bare-file"}));
        QCOMPARE(labels.at(2), QStringLiteral("Links"));
        QCOMPARE(labels.at(0), AppTranslations::t(QStringLiteral("filter_task"), german));
    }
    // Even without children the columns are there with their labels; first() relies on that, since
    // it may not be called on an empty list.
    QCOMPARE(zoom_layout_rules::typeColumns({}, Translator::english()).first().label,
             QStringLiteral("Tasks"));
}

void TestZoomLayoutRules::dragCarriesTheIdOnly()
{
    // No drag takes over the mime data in this test, so the caller has to delete it, which the
    // unique_ptr does.
    const std::unique_ptr<QMimeData> data(zoom_layout_rules::dragMimeFor(QStringLiteral("n-7")));
    QCOMPARE(zoom_layout_rules::draggedId(data.get()), std::optional<QString>("n-7"));
    // Without a text part, a field that accepts plain text finds nothing to insert when a card is
    // dragged over it.
    QVERIFY(!data->hasText());
    // The same characters as plain text must not count as a child's id, or any dragged text could
    // be taken for a card.
    QMimeData foreign;
    foreign.setText(QStringLiteral("n-7"));
    QCOMPARE(zoom_layout_rules::draggedId(&foreign), std::nullopt);
    QCOMPARE(zoom_layout_rules::draggedId(nullptr), std::nullopt);
}

WEXO_TEST_GUILESS_MAIN(TestZoomLayoutRules)
#include "tst_zoom_layout_rules.moc"
