// What a zoom tile shows of a child, derived from the board the way the tile derives it, and
// the first-rule tables of its border and fill.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "device_state.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "time/local_calendar.h"
#include "widget_test_environment.h"
#include "zoom/zoom_tile_model.h"

#include <QTest>

// Test columns store their values as variants, so addColumn and QFETCH need the struct to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(ZoomTileStates)

namespace {

using Kind = ZoomTileButton::Kind;

// Keeps the order of the buttons, so the comparisons below fix their sequence on the tile as well
// as their presence.
QList<Kind> tileButtonKinds(const ZoomTileModel &model)
{
    QList<Kind> kinds;
    for (const ZoomTileButton &button : model.buttons)
        kinds.append(button.kind);
    return kinds;
}

// Days count from today, so a deadline of yesterday stays overdue whenever the test runs.
// tileDay(-1) is the start of yesterday plus 12 × 3600 seconds; even if the clocks change that
// day, the time stays well inside it.
QDateTime tileDay(qint64 offset, int hour = 12)
{
    return local_calendar::startOfDay(local_calendar::today().addDays(offset)).addSecs(hour * 3600);
}

} // namespace

// A test builds nodes with child(), seeds them with install() and reads the tile through
// modelOf(), which fetches node and parent back from the board. The facts thus come from the
// store, as they do for a real tile. The border, fill and score tables skip the board and call the
// rules directly.
class TestZoomTileModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test_support::DeviceState> _device;
    // The level whose children are shown. child() and install() both read it, so a test that wants
    // another parent has to replace it before calling either.
    Node _parent;

    AppState &state() { return *_device->state; }
    void install(QList<Node> nodes)
    {
        // The parent goes in with the children, because modelOf looks it up on the board and
        // dereferences the result unchecked.
        nodes.prepend(_parent);
        board_fixture::seedNodes(state().board(), NodeList::fromNodes(nodes));
    }
    ZoomTileLook look()
    {
        ZoomTileLook look = ZoomTileLook::of(kit_look::current());
        // Set by hand so that the expected English texts hold whatever language the look would
        // otherwise bring.
        look.german = false;
        return look;
    }
    // The id has to be among the installed nodes: both lookups are dereferenced without a check.
    ZoomTileModel modelOf(const QString &id, bool selected = false)
    {
        const NodePtr node = state().board().findNodeById(id);
        const NodePtr parent = state().board().findNodeById(_parent.id);
        return ZoomTileModel::build(*node, *parent, selected,
                                    ZoomTileFacts::of(state().board(), *node, *parent), look());
    }
    // Only builds the node. It reaches the board through install(), so a test can still change
    // fields on the returned copy.
    Node child(const QString &id, const QString &kind = QStringLiteral("task"))
    {
        Node node(id, id, kind);
        node.parentId = _parent.id;
        return node;
    }

private slots:
    void init();
    void doneTask();
    void criticalAndSelected();
    void postponedFromThree();
    void scoreShownAboveMinus900_data();
    void scoreShownAboveMinus900();
    void noteLinkAndFile();
    void zoomCountAndContainerScore();
    void goalBar();
    void goalBadgeOnlyForAnotherGoal();
    void borderFirstRule_data();
    void borderFirstRule();
    void fillFirstRule_data();
    void fillFirstRule();
};

// Runs before each test function and each data row, so no board content carries over. The parent
// is rebuilt too, because one test puts a goal in its place.
void TestZoomTileModel::init()
{
    _device = std::make_unique<test_support::DeviceState>();
    _parent = Node(QStringLiteral("level"), QStringLiteral("Level"));
}

// A finished task drops the extras that would show on an open one. The node is given values that
// normally produce them, so an empty text can only come from its being done.
void TestZoomTileModel::doneTask()
{
    Node goal(QStringLiteral("other-goal"), QStringLiteral("Other goal"), QStringLiteral("goal"));
    Node done = child(QStringLiteral("done"));
    done.status = QStringLiteral("done");
    // Four is past the limit of three from which a postponed task says so.
    done.deferCount = 4;
    // A goal other than the parent would normally give a badge; here the badge has to stay away.
    done.goalId = goal.id;
    install({goal, done});
    const ZoomTileModel model = modelOf(done.id);
    QCOMPARE(model.statusIcon, Icon::CheckCircle);
    QCOMPARE(model.statusColor, look().success);
    QVERIFY(model.struck);
    QCOMPARE(model.titleColor, look().palette.muted);
    QVERIFY(model.scoreText.isEmpty());
    QVERIFY(model.deferText.isEmpty());
    QVERIFY(model.pausedText.isEmpty());
    QVERIFY(model.goalBadge.isEmpty());
    // Compared with the rule's own answer for a done tile in the light theme; the exact colours
    // are fixed in the fill table further down.
    QCOMPARE(model.fill, zoom_tile_rules::fill({.done = true}, false));
}

void TestZoomTileModel::criticalAndSelected()
{
    Node urgent = child(QStringLiteral("urgent"));
    // One day past its deadline is what makes the task critical; no flag is set for it.
    urgent.deadline = tileDay(-1);
    install({urgent});
    const ZoomTileModel model = modelOf(urgent.id, true);
    // Critical and selected hold together here. The border has room for one rule and takes the
    // critical one, while the fill still shows the selection.
    QCOMPARE(model.border, (ZoomTileStroke{look().danger, 3.5}));
    QCOMPARE(model.fill, QColor(0xEFF6FF));
    // The deadline is the last of the dates, and its text takes the colour of the border.
    QCOMPARE(model.dates.last().textColor, look().danger);
    // Zoom is offered although this task has nothing below it.
    QCOMPARE(tileButtonKinds(model), (QList<Kind>{Kind::Edit, Kind::Remove, Kind::Zoom}));
    QCOMPARE(model.buttons.first().color, look().accent); // selected pencil
}

void TestZoomTileModel::postponedFromThree()
{
    // Two and three are the values on either side of the limit: the first must show nothing, the
    // second its count.
    Node twice = child(QStringLiteral("twice"));
    twice.deferCount = 2;
    Node thrice = child(QStringLiteral("thrice"));
    thrice.deferCount = 3;
    // Being on hold is separate from being postponed, so one tile can carry both texts.
    thrice.hold = true;
    install({twice, thrice});
    QVERIFY(modelOf(twice.id).deferText.isEmpty());
    const ZoomTileModel model = modelOf(thrice.id);
    QCOMPARE(model.deferText, QStringLiteral("Postponed 3x"));
    QCOMPARE(model.pausedText, QStringLiteral("PAUSED"));
    QCOMPARE(model.statusIcon, Icon::PauseCircle);
}

// The limit is tested on the raw score and the rounding comes afterwards, so the rows sit right at
// the edge.
void TestZoomTileModel::scoreShownAboveMinus900_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("text");
    QTest::newRow("dropped leaf") << -1000.0 << QString();
    QTest::newRow("exactly -900") << -900.0 << QString();
    // -899.6 is above -900 and therefore shown, although it rounds to the very number that is
    // hidden in the row before. Rounding first would hide it.
    QTest::newRow("just above") << -899.6 << QStringLiteral("Score -900");
    // Halves go up: 41.5 becomes 42, where cutting off the fraction would give 41.
    QTest::newRow("rounded") << 41.5 << QStringLiteral("Score 42");
}

void TestZoomTileModel::scoreShownAboveMinus900()
{
    QFETCH(double, score);
    QFETCH(QString, text);
    QCOMPARE(zoom_tile_rules::scoreText(score, Translator::english()), text);
}

void TestZoomTileModel::noteLinkAndFile()
{
    Node note = child(QStringLiteral("note"), QStringLiteral("note"));
    // A star count and, below, a due date are set on purpose: a note's tile has to ignore both.
    note.stars = 3;
    note.dueDate = tileDay(1);
    Node link = child(QStringLiteral("link"), QStringLiteral("link"));
    Node pdf = child(QStringLiteral("pdf"), QStringLiteral("file"));
    pdf.fileName = QStringLiteral("plan.pdf");
    // 2048 bytes print as "2 KB", so a kilobyte counts 1024 bytes.
    pdf.fileSize = 2048;
    Node empty = child(QStringLiteral("empty"), QStringLiteral("file"));
    empty.fileName = QStringLiteral("photo.png");
    // A size of zero leaves the size text empty instead of showing "0 KB".
    empty.fileSize = 0;
    install({note, link, pdf, empty});

    const ZoomTileModel n = modelOf(note.id);
    // A note has neither Zoom nor a button for opening it; it opens through its text, as
    // textAction shows.
    QCOMPARE(tileButtonKinds(n), (QList<Kind>{Kind::Edit, Kind::Remove}));
    QVERIFY(n.scoreText.isEmpty());
    QCOMPARE(n.stars, 0);
    QCOMPARE(n.progress, ZoomTileModel::Progress::None);
    QVERIFY(n.dates.isEmpty());
    QCOMPARE(n.textAction, ZoomTileModel::TextAction::OpenNote);
    QCOMPARE(n.statusIcon, Icon::None);

    const ZoomTileModel l = modelOf(link.id);
    // Opening the link comes before the usual three buttons; the tooltip check below relies on it
    // being first.
    QCOMPARE(tileButtonKinds(l),
             (QList<Kind>{Kind::OpenLink, Kind::Edit, Kind::Remove, Kind::Zoom}));
    QVERIFY(l.underlined);
    QCOMPARE(l.titleColor, look().facetColor(QStringLiteral("link")));
    QCOMPARE(l.textAction, ZoomTileModel::TextAction::OpenLink);
    QCOMPARE(l.leadIcon, Icon::Link);
    QVERIFY(!l.buttons.first().tooltip.isEmpty());

    const ZoomTileModel f = modelOf(pdf.id);
    // A file offers removal only, and is opened through its text.
    QCOMPARE(tileButtonKinds(f), (QList<Kind>{Kind::Remove}));
    // Both files have the same kind, so the icon must come from the name: ".pdf" gives the
    // document, ".png" the image.
    QCOMPARE(f.leadIcon, Icon::PdfDocument);
    QCOMPARE(f.sizeText, QStringLiteral("2 KB"));
    QCOMPARE(f.textAction, ZoomTileModel::TextAction::OpenFile);
    const ZoomTileModel e = modelOf(empty.id);
    QCOMPARE(e.leadIcon, Icon::Image);
    QVERIFY(e.sizeText.isEmpty());
}

// The number on the zoom button counts tasks where there are some below, and notes where there are
// notes alone. The test sets up one container of each sort.
void TestZoomTileModel::zoomCountAndContainerScore()
{
    Node big = child(QStringLiteral("big"));
    QList<Node> nodes{big};
    // Children 0 to 2 are tasks, the first of them done, and 3 and 4 are notes. That gives one
    // done of three tasks among five children.
    for (int i = 0; i < 5; ++i) {
        Node sub(QStringLiteral("big-%1").arg(i), QStringLiteral("sub"),
                 i < 3 ? QStringLiteral("task") : QStringLiteral("note"));
        sub.parentId = big.id;
        if (i == 0)
            sub.status = QStringLiteral("done");
        nodes.append(sub);
    }
    Node notes = child(QStringLiteral("notes"));
    nodes.append(notes);
    for (int i = 0; i < 2; ++i) {
        Node note(QStringLiteral("notes-%1").arg(i), QStringLiteral("n"), QStringLiteral("note"));
        note.parentId = notes.id;
        nodes.append(note);
    }
    install(nodes);
    const ZoomTileModel b = modelOf(big.id);
    // Three and not five: the two notes don't count beside tasks. last() is the zoom button, which
    // closes the row of buttons.
    QCOMPARE(b.buttons.last().count, QStringLiteral("3"));
    QCOMPARE(b.progress, ZoomTileModel::Progress::Subtasks);
    QCOMPARE(b.subtaskDone, 1);
    QCOMPARE(b.subtaskTotal, 3);

    const ZoomTileModel n = modelOf(notes.id);
    // With no task below, the two notes are counted instead, but they give no progress bar.
    QCOMPARE(n.buttons.last().count, QStringLiteral("2"));
    QCOMPARE(n.progress, ZoomTileModel::Progress::None);
    const NodePtr container = state().board().findNodeById(notes.id);
    // The expected text is computed from the board's own container score. The test fixes where the
    // number comes from, so a change to the scoring itself doesn't break it.
    QCOMPARE(n.scoreText,
             zoom_tile_rules::scoreText(state().board().getContainerScoreInfo(*container).score,
                                        Translator::english()));
}

void TestZoomTileModel::goalBar()
{
    Node bare = child(QStringLiteral("bare"), QStringLiteral("goal"));
    // In this mode progress is measured by tasks, and the goal has none, so no bar is drawn rather
    // than one at zero.
    bare.goalMode = QStringLiteral("subtasks");
    Node manual = child(QStringLiteral("manual"), QStringLiteral("goal"));
    manual.goalMode = QStringLiteral("manual");
    // Only the current value is set, and 30 comes out as 0.3, so it is read against 100.
    manual.goalCurrent = 30;
    install({bare, manual});
    QCOMPARE(modelOf(bare.id).progress, ZoomTileModel::Progress::None);
    const ZoomTileModel m = modelOf(manual.id);
    QCOMPARE(m.progress, ZoomTileModel::Progress::Goal);
    QCOMPARE(m.goalProgress.progress, 0.3);
}

void TestZoomTileModel::goalBadgeOnlyForAnotherGoal()
{
    // Replaced before child() and install() are called, since both read the parent's id and node.
    _parent =
        Node(QStringLiteral("level-goal"), QStringLiteral("Level goal"), QStringLiteral("goal"));
    Node other(QStringLiteral("other"), QStringLiteral("Other goal"), QStringLiteral("goal"));
    Node toLevel = child(QStringLiteral("to-level"));
    toLevel.goalId = _parent.id;
    Node toOther = child(QStringLiteral("to-other"));
    toOther.goalId = other.id;
    install({other, toLevel, toOther});
    // A badge naming the goal whose window is open would only repeat the level, so it appears for
    // another goal alone.
    QVERIFY(modelOf(toLevel.id).goalBadge.isEmpty());
    QCOMPARE(modelOf(toOther.id).goalBadge, QStringLiteral("Other goal"));
}

// The first rule that applies decides. From row to row the leading flag is cleared while the later
// ones stay set, so each row shows that its rule beats all those after it.
void TestZoomTileModel::borderFirstRule_data()
{
    QTest::addColumn<ZoomTileStates>("states");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<qreal>("width");

    // The values follow the order in which the struct declares its fields. The first five are set
    // here and the last, done, is not.
    QTest::newRow("dragging wins")
        << ZoomTileStates{true, true, true, true, true, false} << false << "accent" << 1.5;
    QTest::newRow("critical") << ZoomTileStates{false, true, true, true, true, false} << false
                              << "danger" << 3.5;
    QTest::newRow("overripe") << ZoomTileStates{false, false, true, true, true, false} << false
                              << "warning" << 3.5;
    QTest::newRow("selected") << ZoomTileStates{false, false, false, true, true, false} << false
                              << "accent" << 2.0;
    QTest::newRow("paused light") << ZoomTileStates{.paused = true} << false << "#cbd5e1" << 1.5;
    // With eight digits the first pair is the alpha: 0x99 is 153 of 255, or 0.6.
    QTest::newRow("paused dark") << ZoomTileStates{.paused = true} << true << "#99475569" << 1.5;
    // Being done has no border rule of its own, so the tile falls through to the plain line.
    QTest::newRow("otherwise") << ZoomTileStates{.done = true} << true << "#26293c" << 1.0;
}

void TestZoomTileModel::borderFirstRule()
{
    QFETCH(ZoomTileStates, states);
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(qreal, width);
    // The theme flag and the palette have to change together; setting dark alone would test the
    // rule against the colours of the other theme.
    ZoomTileLook look = ZoomTileLook::of(kit_look::current());
    look.dark = dark;
    look.palette = ZoomCardPalette::of(dark);
    const ZoomTileStroke stroke = zoom_tile_rules::border(states, look);
    // The three role names resolve through the look, so these rows survive a change of its
    // colours. Anything else in the column is read as a colour literal.
    const QColor expected = role == QLatin1String("accent")    ? look.accent
                            : role == QLatin1String("danger")  ? look.danger
                            : role == QLatin1String("warning") ? look.warning
                                                               : QColor(role);
    QCOMPARE(stroke.color, expected);
    QCOMPARE(stroke.width, width);
}

void TestZoomTileModel::fillFirstRule_data()
{
    QTest::addColumn<ZoomTileStates>("states");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("fill");

    // Comparing colours includes their alpha, so the expected ones are built with setAlphaF from
    // the same fraction that the row names.
    const auto alpha = [](QRgb rgb, qreal a) {
        QColor c(rgb);
        c.setAlphaF(float(a));
        return c;
    };
    // Selected is set as well, to show that a dragged tile ignores it.
    QTest::newRow("dragging light")
        << ZoomTileStates{.dragging = true, .selected = true} << false << QColor(Qt::white);
    QTest::newRow("dragging dark") << ZoomTileStates{.dragging = true} << true << QColor(0x131B2E);
    QTest::newRow("selected over done")
        << ZoomTileStates{.selected = true, .done = true} << true << alpha(0x1B1E2E, 0.9);
    // Done comes before paused here, whereas the border has a rule for paused and none for done.
    // The two orders have to be kept apart.
    QTest::newRow("done over paused")
        << ZoomTileStates{.paused = true, .done = true} << false << alpha(0xF8FAFC, 0.65);
    QTest::newRow("paused dark") << ZoomTileStates{.paused = true} << true << alpha(0x12141F, 0.55);
    QTest::newRow("otherwise light") << ZoomTileStates{} << false << QColor(0xF8FAFC);
}

void TestZoomTileModel::fillFirstRule()
{
    QFETCH(ZoomTileStates, states);
    QFETCH(bool, dark);
    QFETCH(QColor, fill);
    // Unlike the border, the fill depends on the states and the theme flag alone and needs no
    // look.
    QCOMPARE(zoom_tile_rules::fill(states, dark), fill);
}

WEXO_WIDGET_TEST_MAIN(TestZoomTileModel)
#include "tst_zoom_tile_model.moc"
