// What a tile shows, derived from its node and the board's facts.
#include "home/board/node_tile_model.h"
#include "home/board/node_tile_pieces.h"
#include "note_text/reading/tile_text.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QTest>

namespace {

// These three colours are named because border and deadline tests compare against them. They go
// into the look and come back out as expected values, so a colour changed here stays consistent on
// both sides. The other colours of the look are not compared in any test and are written inline.
const QColor accent(0xFF4F46E5);
const QColor danger(0xFFDC2626);
const QColor warning(0xFFD97706);

// Expected texts further down, such as "Break down" and "45 min next · 2 h total", are the English
// ones that Translator(false) gives. Passing another translator here breaks those comparisons
// although the model itself is unchanged.
NodeTileLook lightLook()
{
    NodeTileLook look;
    look.texts = Translator(false);
    look.accent = accent;
    look.danger = danger;
    look.warning = warning;
    look.success = QColor(0xFF059669);
    look.textMuted = QColor(0xFF64748B);
    look.goalFacet = QColor(0xFF7C3AED);
    look.taskFacet = QColor(0xFF2563EB);
    return look;
}

NodeTileFacts medium()
{
    NodeTileFacts facts;
    facts.lane = QStringLiteral("m");
    return facts;
}

// Searches by kind and not by text or position, so the answer does not depend on the translator or
// on which other badges the tile wears.
bool hasBreakDown(const NodeTileModel &model)
{
    return std::any_of(model.badges.begin(), model.badges.end(), [](const NodeTileBadge &b) {
        return b.kind == NodeTileBadge::Kind::BreakDown;
    });
}

// Returns the first item of the kind, or null when the model has none. The pointer leads into the
// model's own metadata list, so it holds only while that model lives and is not assigned anew.
// Never pass a temporary model and keep the result.
const NodeTileMetaItem *itemOf(const NodeTileModel &model, NodeTileMetaItem::Kind kind)
{
    for (const NodeTileMetaItem &item : model.metadata)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

} // namespace

// Most tests fill a Node and its NodeTileFacts, hand both with lightLook() to NodeTileModel::build
// and read the fields of the result, with no tile widget involved. titleLinesPerLane and
// borderOrder skip the model and call wrapTileText and resolveTileBorderStyle directly. A slot
// ending in _data supplies the rows for the slot of the same name, whose QFETCH names and types
// must match the columns.
class TestNodeTileModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void breakDownBadge_data();
    void breakDownBadge();
    void ringAndZoomCount_data();
    void ringAndZoomCount();
    void nextStepEstimateLeadsWatermarkAndMetadata();
    void watermarkExclusions_data();
    void watermarkExclusions();
    void titleLinesPerLane();
    void previewKeepsItsLines();
    void middleLines_data();
    void middleLines();
    void pausedTile();
    void borderOrder_data();
    void borderOrder();
    void spotlightedDoneTileHasNoGlow();
    void deadlineColours_data();
    void deadlineColours();

private:
    // Held by pointer so that the pinned time spans exactly one test run: init creates it and
    // cleanup destroys it. The tests do not touch it; they meet its effect through DomainClock.
    std::unique_ptr<ScopedClock> _clock;
};

// Qt Test calls this before every data row, so each row sees 10:00 on 12 March 2025 in Berlin. The
// elapsed share of the goal window in ringAndZoomCount depends on this very date.
void TestNodeTileModel::init()
{
    const QTimeZone berlin("Europe/Berlin");
    _clock =
        std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 12), QTime(10, 0), berlin), berlin);
}

void TestNodeTileModel::cleanup()
{
    // Without this reset, the assignment in the next init would construct the new ScopedClock
    // while the old one still lived, and the old destructor would run last.
    _clock.reset();
}

// The limit is strict: 240 minutes gives no badge, 241 does. The row "241" is the base, and each
// row without a badge differs from it in one column, so a failure points to one rule: the
// estimate, the lane, the done status or the running completion.
void TestNodeTileModel::breakDownBadge_data()
{
    QTest::addColumn<qint64>("estimate");
    QTest::addColumn<QString>("lane");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("completing");
    QTest::addColumn<bool>("badge");
    QTest::newRow("240") << qint64(240) << "m"
                         << "open" << false << false;
    QTest::newRow("241") << qint64(241) << "m"
                         << "open" << false << true;
    QTest::newRow("241 large") << qint64(241) << "l"
                               << "open" << false << true;
    QTest::newRow("241 s") << qint64(241) << "s"
                           << "open" << false << false;
    QTest::newRow("241 small") << qint64(241) << "small"
                               << "open" << false << false;
    QTest::newRow("241 xs") << qint64(241) << "xs"
                            << "open" << false << false;
    QTest::newRow("241 done") << qint64(241) << "m"
                              << "done" << false << false;
    QTest::newRow("241 completing") << qint64(241) << "m"
                                    << "open" << true << false;
}

void TestNodeTileModel::breakDownBadge()
{
    QFETCH(qint64, estimate);
    QFETCH(QString, lane);
    QFETCH(QString, status);
    QFETCH(bool, completing);
    QFETCH(bool, badge);
    Node node(QStringLiteral("n"), QStringLiteral("Plan"));
    node.estimateMin = estimate;
    node.status = status;
    NodeTileFacts facts;
    facts.lane = lane;
    facts.completing = completing;
    const NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QCOMPARE(hasBreakDown(model), badge);
    // QCOMPARE leaves the function when it fails, so last() is reached only with at least one
    // badge in the list. Reading the last one also fixes the position: the break-down badge comes
    // after any others.
    if (badge)
        QCOMPARE(model.badges.last().text, QStringLiteral("Break down"));
}

// In these rows the ring and the zoom count exclude each other: with the ring shown the count is
// 0, even for the first row's 2 children. The label and tooltip are filled even when the ring is
// hidden, as "0/0" shows, so ringShown alone tells whether it is drawn.
void TestNodeTileModel::ringAndZoomCount_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("children");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("ring");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<qint64>("zoomCount");
    QTest::addColumn<QString>("zoomTooltip");
    QTest::newRow("3 descendants, 1 done")
        << "task" << qint64(3) << qint64(1) << qint64(2) << false << true << "1/3"
        << "1 of 3 subtasks done" << qint64(0) << "";
    QTest::newRow("2 children, no descendants")
        << "task" << qint64(0) << qint64(0) << qint64(2) << false << false << "0/0"
        << "0 of 0 subtasks done" << qint64(2) << "2 open subtasks";
    QTest::newRow("subtasks goal, nothing below, no window")
        << "goal" << qint64(0) << qint64(0) << qint64(4) << false << false << "0%"
        << "Goal 0% reached" << qint64(4) << "4 open subtasks";
    // Manual 20 % in a window from 1 to 21 March: 11 of 20 days gone on the 12th.
    QTest::newRow("goal with a window")
        << "goal" << qint64(0) << qint64(0) << qint64(0) << true << true << "20%"
        << "Progress 20% · 55% of the time elapsed" << qint64(0) << "";
}

void TestNodeTileModel::ringAndZoomCount()
{
    QFETCH(QString, kind);
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(qint64, children);
    QFETCH(bool, window);
    QFETCH(bool, ring);
    QFETCH(QString, label);
    QFETCH(QString, tooltip);
    QFETCH(qint64, zoomCount);
    QFETCH(QString, zoomTooltip);
    Node node(QStringLiteral("n"), QStringLiteral("Ship"), kind);
    // The window is built here and not in the data rows because the pinned clock exists only once
    // init has run. At 10:00 on the 12th, 11 days and 10 hours have passed, which would be 57% of
    // 20 days. The expected 55% therefore requires counting whole days.
    if (window) {
        node.goalMode = QStringLiteral("manual");
        node.goalCurrent = 20;
        node.goalStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0), DomainClock::timeZone());
        node.goalEnd = QDateTime(QDate(2025, 3, 21), QTime(0, 0), DomainClock::timeZone());
    }
    NodeTileFacts facts = medium();
    facts.descendantsTotal = total;
    facts.descendantsDone = done;
    facts.childCount = children;
    const NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QCOMPARE(model.ringShown, ring);
    QCOMPARE(model.ringLabel, label);
    QCOMPARE(model.ringTooltip, tooltip);
    QCOMPARE(model.zoomCount, zoomCount);
    QCOMPARE(model.zoomTooltip, zoomTooltip);
    if (window)
        QVERIFY(model.ringExpected.has_value());
}

// Three estimates compete: the node's own 30, the next step's 45 and the total of 120. The next
// step wins in both the watermark and the metadata, while the total appears only as the second
// text, "/2 h", and in the tooltip.
void TestNodeTileModel::nextStepEstimateLeadsWatermarkAndMetadata()
{
    Node node(QStringLiteral("n"), QStringLiteral("Report"));
    node.estimateMin = 30;
    NodeTileFacts facts = medium();
    facts.nextStepEstimate = 45;
    facts.totalEstimate = 120;
    NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QVERIFY(model.watermark);
    QCOMPARE(model.watermarkText, QStringLiteral("45 min"));
    const NodeTileMetaItem *estimate = itemOf(model, NodeTileMetaItem::Kind::Estimate);
    QVERIFY(estimate);
    QCOMPARE(estimate->text, QStringLiteral("45 min"));
    QCOMPARE(estimate->secondText, QStringLiteral(" /2 h"));
    QCOMPARE(estimate->tooltip, QStringLiteral("45 min next · 2 h total"));
    QVERIFY(!hasBreakDown(model));

    // The break-down rule reads the node's own estimate, not the next step's.
    node.estimateMin = 300;
    QVERIFY(hasBreakDown(NodeTileModel::build(node, facts, lightLook())));

    // A total equal to the next step shows one value without a tooltip; extra small has no total.
    node.estimateMin = 30;
    facts.totalEstimate = 45;
    // The pointer leads into the metadata of the model about to be replaced on the next line, so
    // it is cleared first and looked up again afterwards.
    estimate = nullptr;
    model = NodeTileModel::build(node, facts, lightLook());
    estimate = itemOf(model, NodeTileMetaItem::Kind::Estimate);
    QCOMPARE(estimate->text, QStringLiteral("45 min"));
    QVERIFY(estimate->secondText.isEmpty() && estimate->tooltip.isEmpty());
    // The total goes back to 120, different from the next step's 45. Otherwise the second text
    // would be empty because the values are equal, and the extra small lane would prove nothing.
    facts.totalEstimate = 120;
    facts.lane = QStringLiteral("xs");
    model = NodeTileModel::build(node, facts, lightLook());
    QVERIFY(itemOf(model, NodeTileMetaItem::Kind::Estimate)->secondText.isEmpty());
}

// The row "plain" is the only one with a watermark. Each other row changes one thing from it, so
// each condition is shown to be enough by itself to hide the watermark. The estimate stays at 90
// throughout and is never the cause.
void TestNodeTileModel::watermarkExclusions_data()
{
    QTest::addColumn<QString>("lane");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("openChild");
    QTest::addColumn<bool>("shown");
    QTest::newRow("plain") << "m"
                           << "open"
                           << "" << false << true;
    QTest::newRow("extra small") << "xs"
                                 << "open"
                                 << "" << false << false;
    QTest::newRow("done") << "m"
                          << "done"
                          << "" << false << false;
    QTest::newRow("preview") << "m"
                             << "open"
                             << "**Call** Anna" << false << false;
    QTest::newRow("open child") << "m"
                                << "open"
                                << "" << true << false;
}

void TestNodeTileModel::watermarkExclusions()
{
    QFETCH(QString, lane);
    QFETCH(QString, status);
    QFETCH(QString, body);
    QFETCH(bool, openChild);
    QFETCH(bool, shown);
    Node node(QStringLiteral("n"), QStringLiteral("Report"));
    node.estimateMin = 90;
    node.status = status;
    if (!body.isEmpty())
        node.body = body;
    NodeTileFacts facts;
    facts.lane = lane;
    if (openChild)
        facts.openChildTitles = {QStringLiteral("Draft")};
    QCOMPARE(NodeTileModel::build(node, facts, lightLook()).watermark, shown);
}

// Only the line limits, 4 and 6, are tested here; no lane reaches the code. Both are below the
// eight words of the text, so both results must be cut and end in an ellipsis.
void TestNodeTileModel::titleLinesPerLane()
{
    const QString eight = QStringLiteral("one two three four five six seven eight");
    const QFont font = QFont(QStringLiteral("Inter"), 13);
    // Measured from the font instead of fixed, so that one word fits on a line and two do not,
    // even if another font stands in for Inter. The 4 extra pixels keep a single word from being
    // broken by rounding.
    const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("seven")) + 4;
    const QStringList xs = wrapTileText(eight, font, width, 4);
    QCOMPARE(xs.size(), 4);
    QCOMPARE(xs.first(), QStringLiteral("one"));
    QVERIFY(xs.last().endsWith(QChar(0x2026)));
    const QStringList other = wrapTileText(eight, font, width, 6);
    QCOMPARE(other.size(), 6);
    QVERIFY(other.last().endsWith(QChar(0x2026)));
    // Two lines within a limit of six: text that fits entirely gets no ellipsis.
    QCOMPARE(wrapTileText(QStringLiteral("one two"), font, width, 6), (QStringList{"one", "two"}));
}

void TestNodeTileModel::previewKeepsItsLines()
{
    const QFont font(QStringLiteral("Inter"), 11);
    Node note(QStringLiteral("n"), QStringLiteral("Steuer"), QStringLiteral("note"));
    note.facets = {QStringLiteral("note")};
    // Building the preview drops the emphasis marks, turns the asterisks into bullets and leaves
    // out the blank lines, so six source lines become four. At a width of 400 these lines do not
    // wrap, so the breaks seen come from the text itself.
    note.body = QStringLiteral("Unterlagen _prüfen_:\n\n* Lohnsteuer\n* ELSTER\n\nEnde.");
    const QString preview = NodeTileModel::build(note, NodeTileFacts{}, lightLook()).preview;
    QCOMPARE(wrapTileText(preview, font, 400, 8),
             (QStringList{"Unterlagen prüfen:", "• Lohnsteuer", "• ELSTER", "Ende."}));
    // Cut short, the last line tells that more follows.
    QCOMPARE(wrapTileText(preview, font, 400, 2),
             (QStringList{"Unterlagen prüfen:", QStringLiteral("• Lohnsteuer \u2026")}));

    // A task made from a mail: its header lines stay apart.
    Node mail(QStringLiteral("m"), QStringLiteral("Angebot"));
    // The single line break between the two header lines must survive, although Markdown would
    // normally join them into one paragraph. The rule stays as the text "---", and the trailing
    // line break adds no empty line.
    mail.body = QStringLiteral("**Von:** Anna (a@x.de)\n**Konto:** Büro\n\n---\n\nHallo\n");
    QCOMPARE(wrapTileText(NodeTileModel::build(mail, NodeTileFacts{}, lightLook()).preview, font,
                          400, 8),
             (QStringList{"Von: Anna (a@x.de)", "Konto: Büro", "---", "Hallo"}));
}

void TestNodeTileModel::middleLines_data()
{
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("lane");
    QTest::addColumn<qreal>("middle");
    QTest::addColumn<NodeTileLines>("lines");
    // 150 > 74: floor(61 / 15) = 4 lines and "..."; floor((80 - 73 - 6) / 13.75) = 0 preview.
    QTest::newRow("80 high, 10 children")
        << 10 << false << "m" << 80.0 << NodeTileLines{4, true, 0};
    // Three children take 45 of the 120, which leaves floor((120 - 45 - 6) / 13.75) = 5 preview
    // lines. 69 / 13.75 is only just above 5, so a slightly larger gap or line height gives 4.
    QTest::newRow("all fit, preview below")
        << 3 << false << "m" << 120.0 << NodeTileLines{3, false, 5};
    // A badge row takes 21: floor((80 - 21 - 4 - 13) / 15) = 2 on a compact tile.
    QTest::newRow("badges, compact") << 10 << true << "s" << 80.0 << NodeTileLines{2, true, 0};
    // Height alone would allow about 21 lines, so the 8 can only come from the cap.
    QTest::newRow("at most 8 preview lines")
        << 0 << false << "l" << 300.0 << NodeTileLines{0, false, 8};
    QTest::newRow("extra small shows no details")
        << 2 << false << "xs" << 300.0 << NodeTileLines{0, false, 0};
}

void TestNodeTileModel::middleLines()
{
    QFETCH(int, children);
    QFETCH(bool, paused);
    QFETCH(QString, lane);
    QFETCH(qreal, middle);
    QFETCH(NodeTileLines, lines);
    Node node(QStringLiteral("n"), QStringLiteral("Move"));
    // Every row has a body, so a preview count of 0 comes from the space or the lane and not from
    // a missing text. The body is one short sentence, yet rows expect 5 and 8: linesFor tells how
    // many lines have room, not how many the text fills.
    node.body = QStringLiteral("Boxes, keys and the post.");
    // Holding the node is what brings in the badge row, through its paused badge, and so reduces
    // the height left for the lines.
    node.hold = paused;
    NodeTileFacts facts;
    facts.lane = lane;
    for (int i = 0; i < children; ++i)
        facts.openChildTitles.append(QStringLiteral("Child %1").arg(i));
    const NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QCOMPARE(model.linesFor(middle), lines);
}

void TestNodeTileModel::pausedTile()
{
    Node node(QStringLiteral("n"), QStringLiteral("Wait"));
    node.hold = true;
    node.projectId = QStringLiteral("p1");
    NodeTileFacts facts = medium();
    facts.projectName = QStringLiteral("Home");
    // The project has a colour, so the missing tint checked below is due to the pause. The
    // project's name stays visible all the same.
    facts.projectColor = Qt::blue;
    NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QVERIFY(model.paused);
    QCOMPARE(model.toggleIcon, Icon::PauseCircle);
    QCOMPARE(model.badges.first().kind, NodeTileBadge::Kind::Paused);
    QCOMPARE(model.badges.first().text, QStringLiteral("PAUSED"));
    QVERIFY(!model.projectTint);
    QCOMPARE(model.border.color, QColor(0xFFCBD5E1));
    QCOMPARE(model.border.width, 1.5);
    QCOMPARE(model.projectName, QStringLiteral("Home"));

    // Spotlit, it wears the accent instead; done, it is no longer paused.
    NodeTileFacts spot = facts;
    spot.spotlight = true;
    QCOMPARE(NodeTileModel::build(node, spot, lightLook()).border.color, accent);
    // hold is still true here, so this shows that done outranks it for both the paused flag and
    // the toggle icon.
    node.status = QStringLiteral("done");
    model = NodeTileModel::build(node, facts, lightLook());
    QVERIFY(!model.paused);
    QCOMPARE(model.toggleIcon, Icon::CheckCircle);
}

// From the top down, each row switches off the winner of the row before and leaves the weaker
// flags on, which proves the order spotlight, critical, overripe, selected, paused. Being done
// silences the first three, but not the selection. Spotlight and selection share the accent
// colour, so only the width, 2.0 against 1.5, and the glow tell them apart.
void TestNodeTileModel::borderOrder_data()
{
    QTest::addColumn<bool>("spotlight");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<bool>("overripe");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("shownDone");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("glow");
    QTest::newRow("spotlight over all")
        << true << true << true << true << true << false << accent << 2.0 << true;
    QTest::newRow("critical") << false << true << true << true << true << false << danger << 1.5
                              << false;
    QTest::newRow("overripe") << false << false << true << true << true << false << warning << 1.5
                              << false;
    QTest::newRow("selected") << false << false << false << true << true << false << accent << 1.5
                              << false;
    QTest::newRow("done and selected")
        << true << true << true << true << false << true << accent << 1.5 << false;
    QTest::newRow("paused") << false << false << false << false << true << false
                            << QColor(0xFFCBD5E1) << 1.5 << false;
    QTest::newRow("plain") << false << false << false << false << false << false
                           << QColor(0xFFE2E8F0) << 1.0 << false;
}

void TestNodeTileModel::borderOrder()
{
    QFETCH(bool, spotlight);
    QFETCH(bool, critical);
    QFETCH(bool, overripe);
    QFETCH(bool, selected);
    QFETCH(bool, paused);
    QFETCH(bool, shownDone);
    QFETCH(QColor, color);
    QFETCH(qreal, width);
    QFETCH(bool, glow);
    // The colours go in as danger, accent, warning, while lightLook() sets accent first. All are
    // QColor, so a swap compiles and shows only in the compared colours. The named fields must
    // keep the order in which the struct declares them.
    const NodeTileBorder border = resolveTileBorderStyle(danger, accent, warning,
                                                         {.critical = critical,
                                                          .shownDone = shownDone,
                                                          .paused = paused,
                                                          .selected = selected,
                                                          .spotlight = spotlight,
                                                          .nextStepOverripe = overripe});
    QCOMPARE(border.color, color);
    QCOMPARE(border.width, width);
    // No glow is expressed as a fully transparent colour. When there is one, its alpha is 35% of
    // 255, which is 89.25 and rounds to 89.
    QCOMPARE(border.glowColor.alpha() > 0, glow);
    if (glow)
        QCOMPARE(border.glowColor.alpha(), qRound(0.35 * 255));
}

// The model keeps its spotlight flag on a done tile; only the border ignores it. Nothing is
// selected here, so the width falls back to the plain 1.0.
void TestNodeTileModel::spotlightedDoneTileHasNoGlow()
{
    Node node(QStringLiteral("n"), QStringLiteral("Done"));
    node.status = QStringLiteral("done");
    NodeTileFacts facts = medium();
    facts.spotlight = true;
    const NodeTileModel model = NodeTileModel::build(node, facts, lightLook());
    QVERIFY(model.spotlight && model.shownDone);
    QCOMPARE(model.border.glowColor.alpha(), 0);
    QCOMPARE(model.border.width, 1.0);
}

void TestNodeTileModel::deadlineColours_data()
{
    // Rows hold day offsets and not dates, because Qt Test fills the table before init pins the
    // clock. The test body turns them into deadlines: -1 becomes 11 March and 3 becomes 15 March,
    // both at 10:00.
    QTest::addColumn<int>("days");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("weight");
    QTest::newRow("yesterday") << -1 << danger << 700;
    QTest::newRow("in three days") << 3 << warning << 600;
}

void TestNodeTileModel::deadlineColours()
{
    QFETCH(int, days);
    QFETCH(QColor, color);
    QFETCH(int, weight);
    Node node(QStringLiteral("n"), QStringLiteral("File taxes"));
    node.deadline = DomainClock::now().addDays(days);
    const NodeTileModel model = NodeTileModel::build(node, medium(), lightLook());
    const NodeTileMetaItem *deadline = itemOf(model, NodeTileMetaItem::Kind::Deadline);
    QVERIFY(deadline);
    QCOMPARE(deadline->textColor, color);
    QCOMPARE(deadline->iconColor, color);
    QCOMPARE(deadline->weight, weight);
    // The expected text comes from the formatter itself, so this checks that the model uses it
    // with these arguments, not how the label is worded.
    QCOMPARE(deadline->text, date_utils::formatRelativeDateLabel(*node.deadline, false));
    QCOMPARE(deadline->tooltip, QStringLiteral("Deadline"));
}

WEXO_WIDGET_TEST_MAIN(TestNodeTileModel)
#include "tst_node_tile_model.moc"
