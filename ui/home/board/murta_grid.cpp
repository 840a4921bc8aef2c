#include "home/board/murta_grid.h"

#include "app_state/shell_host.h"
#include "app_translations.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "capacity/capacity_store.h"
#include "framing/ui_scroll_indicator.h"
#include "home/board/node_tile.h"
#include "home/board/today_capacity_hull.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"
#include "look/kit_widget.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "urgency/attention_score.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using namespace board_geometry;

constexpr int moveMs = 260;
constexpr int revealMs = 450;
// The pixels one notch of a mouse wheel scrolls.
constexpr int wheelNotch = 60;
// How long the board stays still before the cards beyond the view are painted.
constexpr int cardsQuietMs = 50;

// The glow of a tile in one colour, made once per tile size and colour and reused: rings of
// falling opacity stand in for a blur of sigma 14, moved 3 downwards.
constexpr int glowSpread = 28;

const QImage &glowImage(const QSize &size, QRgb colour)
{
    struct Key
    {
        QSize size;
        QRgb colour;
        bool operator==(const Key &) const = default;
    };
    static QList<std::pair<Key, QImage>> images;
    const Key key{size, colour};
    for (const auto &[k, image] : images)
        if (k == key)
            return image;
    QImage image(size + QSize(2 * glowSpread, 2 * glowSpread), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    constexpr int steps = 14;
    for (int i = steps; i >= 0; --i) {
        const qreal grow = glowSpread * qreal(i) / steps;
        const qreal t = 1 - qreal(i) / steps;
        QColor c = QColor::fromRgb(colour);
        c.setAlphaF(float(t * t));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(glowSpread - grow, glowSpread - grow, size.width() + 2 * grow,
                                 size.height() + 2 * grow),
                          12 + grow, 12 + grow);
    }
    p.end();
    if (images.size() > 32)
        images.removeFirst();
    images.append({key, image});
    return images.last().second;
}

// Holds the tiles; paints the glows under them.
class BoardCanvas : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void(QPainter &, const QRect &)> paintBelow;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!paintBelow)
            return;
        QPainter painter(this);
        paintBelow(painter, event->rect());
    }
};

// One scroll thumb of the board. The thumbs lie on the canvas above the tiles and follow the
// view, so nothing stands over the viewport: a scroll step moves the painted board and paints
// only the strip that comes into view and the thumbs' old and new places.
class BoardScrollThumb : public KitWidget
{
public:
    explicit BoardScrollThumb(QWidget *canvas)
        : KitWidget(canvas)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    // Every scroll step repaints the thumb's old and new place. Filled as a path, the long
    // thumb's rows were shared out to the toolkit's worker threads on each step; the copy of
    // a picture made once per size and colour stays on this thread and costs less.
    void paintEvent(QPaintEvent *) override
    {
        const QColor colour = kit_look::withAlpha(look().muted, look().dark ? 0.55 : 0.45);
        const qreal ratio = devicePixelRatioF();
        if (_face.size() != size() * ratio || _faceColour != colour ||
            !qFuzzyCompare(_face.devicePixelRatio(), ratio)) {
            _face = kit_picture::blankFor(*this);
            QPainter into(&_face);
            into.setRenderHint(QPainter::Antialiasing);
            into.setPen(Qt::NoPen);
            into.setBrush(colour);
            const qreal radius = UiScrollIndicator::thickness / 2;
            into.drawRoundedRect(QRectF(rect()), radius, radius);
            _faceColour = colour;
        }
        QPainter(this).drawPixmap(0, 0, _face);
    }

private:
    QPixmap _face;
    QColor _faceColour;
};

// Wheel turns scroll the board sideways when it has no height to scroll.
class BoardScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() * wheelNotch /
                                                                QWheelEvent::DefaultDeltasPerStep
                                                          : event->pixelDelta();
        QScrollBar *h = horizontalScrollBar();
        QScrollBar *v = verticalScrollBar();
        if (delta.x() != 0)
            h->setValue(h->value() - delta.x());
        if (delta.y() != 0) {
            QScrollBar *bar = v->maximum() > 0 && !(event->modifiers() & Qt::ShiftModifier) ? v : h;
            bar->setValue(bar->value() - delta.y());
        }
        event->accept();
    }
};

} // namespace

MurtaGrid::MurtaGrid(BoardStores stores, Inputs inputs, BoardFacts facts, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _inputs(std::move(inputs))
    , _facts(facts.hasBoardFilters ? std::move(facts) : BoardFacts::of(stores))
    , _stack(new QStackedLayout(this))
    , _card(new MurtaGridCard(this))
    , _scroll(new BoardScrollArea(this))
    , _canvas(new BoardCanvas)
    , _hull(new TodayCapacityHull(_canvas))
    , _thumbs{new BoardScrollThumb(_canvas), new BoardScrollThumb(_canvas)}
    , _revealX(new QVariantAnimation(this))
    , _revealY(new QVariantAnimation(this))
    , _cardsTimer(new QTimer(this))
{
    _cardsTimer->setSingleShot(true);
    connect(_cardsTimer, &QTimer::timeout, this, &MurtaGrid::_prepareCards);
    _stack->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_card);
    _stack->addWidget(_scroll);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(false);
    _scroll->setWidget(_canvas);
    _scroll->viewport()->setAutoFillBackground(false);
    // Panning has no bars to drag; thin thumbs tell that the board goes on.
    for (QScrollBar *bar : {horizontalBar(), verticalBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, &MurtaGrid::_placeThumbs);
        connect(bar, &QScrollBar::valueChanged, this, &MurtaGrid::_placeThumbs);
        connect(bar, &QScrollBar::valueChanged, this, &MurtaGrid::_syncTiles);
    }
    _canvas->setAutoFillBackground(true);
    _canvas->setCursor(Qt::OpenHandCursor);
    _hull->setOrigin(QPointF(padX, padY));
    _hull->hide();
    static_cast<BoardCanvas *>(_canvas)->paintBelow = [this](QPainter &painter,
                                                             const QRect &dirty) {
        for (const QString &id : std::as_const(_live)) {
            const auto it = _entries.constFind(id);
            if (it == _entries.cend() || !it->tile)
                continue;
            const Entry &entry = *it;
            const qreal strength = entry.tile->glowStrength();
            const QColor glow = entry.tile->model().border.glowColor;
            if (strength <= 0.001 || glow.alpha() == 0)
                continue;
            const QRect tile = entry.zone->geometry();
            const QRect target =
                tile.adjusted(-glowSpread, -glowSpread + 3, glowSpread, glowSpread + 3);
            if (!target.intersects(dirty))
                continue;
            painter.save();
            painter.setOpacity(strength * glow.alphaF() * entry.tile->paintedOpacity());
            painter.drawImage(target.topLeft(), glowImage(tile.size(), glow.rgb()));
            painter.restore();
        }
    };
    _watch(_scroll->viewport());
    _watch(_canvas);
    for (QVariantAnimation *animation : {_revealX, _revealY}) {
        animation->setDuration(revealMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    connect(_revealX, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { horizontalBar()->setValue(int(std::lround(v.toReal()))); });
    connect(_revealY, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalBar()->setValue(int(std::lround(v.toReal()))); });
    _card->onCreate = [this] {
        if (_inputs.onCreate)
            _inputs.onCreate();
    };
    // Messages, mail, accounts without meetings, sign-in, hints, notes and the shortcut leave the
    // tiles as they are. Loads and switches note every aspect.
    // A change of the selection alone leaves every tile in its place.
    StateStore::subscribe(_stores.board, this,
                          (state_aspects::board & ~StateAspects(StateAspect::Selection)) |
                              StateAspect::Filters,
                          [this] { build(); });
    QObject::connect(&_stores.board, &StateStore::changed, this, [this](StateAspects aspects) {
        constexpr StateAspects relaid =
            (state_aspects::board & ~StateAspects(StateAspect::Selection)) | StateAspect::Filters;
        if (!(aspects & StateAspect::Selection) || (aspects & relaid))
            return;
        // Nodes set without a notice of their own come with the selection's.
        if (_view != View::Board || _stores.board.nodeGeneration() != _builtGeneration)
            build();
        else
            _applySelection();
    });
    StateStore::subscribe(_stores.capacity, this, StateAspect::Capacity | StateAspect::Velocity,
                          [this] { build(); });
    // A load's end shows the board.
    StateStore::subscribe(_stores.shell.notices(), this, StateAspect::Session, [this] { build(); });
    StateStore::subscribe(_stores.settings, this, StateAspect::Appearance | StateAspect::Features,
                          [this] { build(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] { build(); });
    build();
}

MurtaGrid::~MurtaGrid()
{
    for (Entry &entry : _entries)
        if (entry.tile)
            entry.tile->retire();
    for (const Spare &spare : std::as_const(_spares))
        spare.tile->retire();
    if (_isPanning)
        QGuiApplication::restoreOverrideCursor();
}

void MurtaGrid::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    build();
}

QScrollBar *MurtaGrid::horizontalBar() const
{
    return _scroll->horizontalScrollBar();
}

QScrollBar *MurtaGrid::verticalBar() const
{
    return _scroll->verticalScrollBar();
}

QWidget *MurtaGrid::viewport() const
{
    return _scroll->viewport();
}

NodeTile *MurtaGrid::tileOf(const QString &id) const
{
    const auto it = _entries.constFind(id);
    return it == _entries.cend() ? nullptr : it->tile;
}

FileDropZone *MurtaGrid::dropZoneOf(const QString &id) const
{
    const auto it = _entries.constFind(id);
    return it == _entries.cend() ? nullptr : it->zone;
}

QSize MurtaGrid::_available() const
{
    return size();
}

NodeTileLook MurtaGrid::_tileLook() const
{
    const KitLook &kit = kit_look::current();
    const AppTheme &theme = kit.theme;
    NodeTileLook look;
    look.dark = kit.dark;
    look.texts = kit.translator();
    look.accent = kit.accent;
    look.danger = kit.danger;
    look.warning = kit.warning;
    look.success = kit.success;
    look.textMuted = kit_look::argb(theme.bodySmall.color);
    look.goalFacet = kit.goal;
    look.taskFacet = kit.facetColor(QStringLiteral("task"));
    look.onPrimary = kit_look::argb(theme.onPrimary);
    look.card = kit_look::argb(theme.cardColor);
    look.kitMuted = kit.muted;
    look.grayscale = kit.grayscale;
    look.fontFamily = kit.fontFamily;
    look.textScale = kit.textScale;
    look.today = local_calendar::today();
    return look;
}

void MurtaGrid::build()
{
    ++_buildCount;
    _builtGeneration = _stores.board.nodeGeneration();
    const Translator texts = kit_look::current().translator();
    if (_facts.isLoading()) {
        _view = View::Loading;
        _card->show(MurtaGridCard::Kind::Loading,
                    texts(QStringLiteral("murta_grid_loading_dashboard")),
                    texts(QStringLiteral("murta_grid_nodes_workspace_syncing")), {}, _tileLook());
        _stack->setCurrentWidget(_card);
        return;
    }
    const QList<NodePtr> nodes = _inputs.nodes ? _inputs.nodes() : _stores.board.rankedRootNodes();
    if (nodes.isEmpty()) {
        _view = View::Empty;
        if (_facts.hasBoardFilters())
            _card->show(MurtaGridCard::Kind::NoMatches,
                        texts(QStringLiteral("murta_grid_no_matches")),
                        texts(QStringLiteral("murta_grid_no_matches_hint")), {}, _tileLook());
        else
            _card->show(MurtaGridCard::Kind::Empty,
                        texts(QStringLiteral("murta_grid_canvas_empty")),
                        texts(QStringLiteral("murta_grid_canvas_ready_create_first")),
                        texts(QStringLiteral("create_new_node")), _tileLook());
        _stack->setCurrentWidget(_card);
        return;
    }
    _view = View::Board;
    _buildBoard(nodes);
    if (_stack->currentWidget() != _scroll)
        _stack->setCurrentWidget(_scroll);
    // A new search shows its matches from the top; the place of the last list means nothing.
    const QString &query = _stores.board.filters().searchQuery();
    if (query != _builtQuery) {
        _builtQuery = query;
        _revealY->stop();
        verticalBar()->setValue(verticalBar()->minimum());
        horizontalBar()->setValue(horizontalBar()->minimum());
    }
}

void MurtaGrid::_buildBoard(const QList<NodePtr> &nodes)
{
    const bool outline = _facts.showTodayCapacityOutline();
    const std::optional<QString> selectedId = _selectedId();

    QList<NodePtr> unique;
    unique.reserve(nodes.size());
    QList<const Node *> addresses;
    addresses.reserve(nodes.size());
    QSet<QString> seen;
    seen.reserve(nodes.size());
    for (const NodePtr &node : nodes) {
        const qsizetype before = seen.size();
        seen.insert(node->id);
        if (seen.size() == before)
            continue;
        unique.append(node);
        addresses.append(node.get());
    }
    // Every tile's lane places it; the rest of its score is read for the tiles with widgets.
    const QStringList lanes = _stores.board.tree().lanes(addresses);
    QList<BoardLayoutItem> items;
    items.reserve(unique.size());
    for (qsizetype i = 0; i < unique.size(); ++i) {
        const Node &node = *unique.at(i);
        items.append({node.id, lanes.at(i), node.status == QLatin1String("open"),
                      outline && _facts.isNodeFittingToday(node.id)});
    }
    _layout = layoutBoard(items, QSizeF(_available()));
    ++_layoutCount;

    const NodeTileLook look = _tileLook();
    _look = look;
    const std::optional<QString> &spotlightId = _stores.board.spotlightNodeId();
    _factSources.reset();
    const Translator texts = look.texts;

    _dropLabel = texts(QStringLiteral("file_drop_attach_here"));
    const bool animate = kit_motion::enabled() && isVisible();
    // The layout keeps the order of the distinct nodes, so placement i is unique[i].
    for (qsizetype i = 0; i < _layout.tiles.size(); ++i) {
        const BoardTilePlacement &placement = _layout.tiles.at(i);
        const NodePtr &node = unique.at(i);

        const bool fresh = !_entries.contains(node->id);
        Entry &entry = _entries[node->id];
        entry.node = node;
        entry.facts = {};
        entry.facts.selected = selectedId && *selectedId == node->id;
        entry.facts.spotlight = spotlightId && *spotlightId == node->id;
        entry.fitting = placement.fitting;
        entry.focusOpacity = board_layout::focusOpacity(
            selectedId, node->id, {.outlineShown = outline, .fitting = placement.fitting});
        if (entry.tile) {
            _fillFacts(entry, _stores.board.getContainerScoreRefs(*node));
            _show(entry);
            _place(entry, placement.rect, animate && !fresh);
        } else {
            // Read when the tile comes near the view: a change re-reads only the tiles shown.
            entry.factsDue = true;
            entry.rect = placement.rect;
        }

        if (entry.facts.spotlight && _lastRevealedId != node->id) {
            _lastRevealedId = node->id;
            const QRectF rect = placement.rect;
            QTimer::singleShot(0, this, [this, rect] { revealRect(rect); });
        }
    }
    // Every placed node has its entry now, so only a smaller board leaves entries to drop.
    if (_entries.size() > unique.size()) {
        const QStringList ids = _entries.keys();
        for (const QString &id : ids)
            if (!seen.contains(id))
                _dropEntry(id);
    }
    _indexByLeft();

    // An opaque board lets a scroll step move the painted pixels and paint only the strip that
    // comes into view.
    const QColor page = kit_look::current().scaffold;
    if (_canvas->palette().color(QPalette::Window) != page) {
        QPalette palette = _canvas->palette();
        palette.setColor(QPalette::Window, page);
        _canvas->setPalette(palette);
    }
    const QSize canvasSize(int(std::ceil(_layout.boardSize.width() + 2 * padX)),
                           int(std::ceil(_layout.boardSize.height() + 2 * padY)));
    if (_canvas->size() != canvasSize)
        _canvas->resize(canvasSize);

    const bool hull = outline && _layout.fittingCount > 0;
    if (hull) {
        _hull->setGeometry(_canvas->rect());
        _hull->setInputs(_layout.fittingCells, _layout.rowHeight, kit_look::current().success,
                         kit_look::current().dark);
        _hull->show();
    } else {
        _hull->hide();
    }
    _keepAboveTiles();
    _placeThumbs();
    _syncTiles();
}

void MurtaGrid::_fillFacts(Entry &entry, const ContainerScoreRefs &info)
{
    if (!_factSources)
        _factSources = FactSources{DomainClock::now(), _facts.commentCounts(), {}};
    FactSources &sources = *_factSources;
    const NodePtr &node = entry.node;
    NodeTileFacts &facts = entry.facts;
    entry.factsDue = false;
    ++_factsReadCount;
    // The count of the state's child nodes, without sorting them or looking each one up.
    facts.childCount = node->isGoal() ? _stores.board.goalChildren().value(node->id).size()
                                      : _stores.board.tree().children().children(node->id).size();
    facts.lane = info.lane;
    facts.scoreCritical = info.critical;
    if (info.nextStep) {
        facts.nextStepCritical = attention_score::isCriticalDeadline(*info.nextStep, sources.now);
        facts.nextStepOverripe = attention_score::isAttentionOverripe(*info.nextStep, sources.now);
    }
    facts.nextStepEstimate = info.nextStepEstimate;
    for (const Node *child : info.openChildren)
        facts.openChildTitles.append(child->title);
    for (const Node *below : _stores.board.tree().subtaskDescendants(node->id)) {
        ++facts.descendantsTotal;
        if (below->status == QLatin1String("done"))
            ++facts.descendantsDone;
    }
    facts.totalEstimate = _stores.board.totalEstimateMinutes(*node);
    QString projectRef = node->projectId.value_or(QString());
    if (projectRef.isEmpty())
        projectRef = node->project.value_or(QString());
    if (!projectRef.isEmpty()) {
        // Many tiles share few projects: each is looked up once per build.
        auto project = sources.projects.find(projectRef);
        if (project == sources.projects.end())
            project = sources.projects.insert(
                projectRef, {_facts.projectName(projectRef), _facts.projectColor(projectRef)});
        facts.projectName = project->first;
        facts.projectColor = project->second;
    }
    if (const NodePtr goal = _stores.board.linkedGoalOf(*node))
        facts.linkedGoalTitle = goal->title;
    facts.commentCount = sources.comments.value(node->id);
}

std::optional<QString> MurtaGrid::_selectedId() const
{
    if (_inputs.selectedNodeId)
        return _inputs.selectedNodeId();
    if (const NodePtr selected = _stores.board.selectedNode())
        return selected->id;
    return std::nullopt;
}

void MurtaGrid::_applySelection()
{
    if (_view != View::Board)
        return;
    const std::optional<QString> selectedId = _selectedId();
    const std::optional<QString> &spotlightId = _stores.board.spotlightNodeId();
    const bool outline = _facts.showTodayCapacityOutline();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        Entry &entry = *it;
        entry.facts.selected = selectedId && *selectedId == it.key();
        entry.facts.spotlight = spotlightId && *spotlightId == it.key();
        entry.focusOpacity = board_layout::focusOpacity(
            selectedId, it.key(), {.outlineShown = outline, .fitting = entry.fitting});
        if (entry.tile)
            _show(entry);
        if (entry.facts.spotlight && _lastRevealedId != it.key()) {
            _lastRevealedId = it.key();
            const QRectF rect = entry.rect;
            QTimer::singleShot(0, this, [this, rect] { revealRect(rect); });
        }
    }
}

void MurtaGrid::_show(Entry &entry)
{
    entry.tile->setInputs(entry.node, entry.facts, _look);
    if (const bool drops = _inputs.files.has_value() && !entry.node->isGoal();
        entry.zone->dropEnabled() != drops)
        entry.zone->setDropEnabled(drops);
    if (entry.zone->label() != _dropLabel)
        entry.zone->setLabel(_dropLabel);
    entry.tile->setFocusOpacity(entry.focusOpacity);
}

void MurtaGrid::_syncTiles()
{
    if (_view != View::Board)
        return;
    // Widgets come half a view before a tile shows and go a view and a half after it left, so
    // a scroll to and fro does not make and drop the same widgets.
    const QSize viewSize = _scroll->viewport()->size();
    const QRectF view(QPointF(horizontalBar()->value() - padX, verticalBar()->value() - padY),
                      QSizeF(viewSize));
    const qreal nearX = std::max(viewSize.width() / 2, 240);
    const qreal nearY = std::max(viewSize.height() / 2, 120);
    const QRectF near = view.adjusted(-nearX, -nearY, nearX, nearY);
    const QRectF kept = view.adjusted(-3 * nearX, -3 * nearY, 3 * nearX, 3 * nearY);
    // Those that go first, so that those that come take their widgets. While the pointer pans
    // the board, none goes: the pressed tile holds the pointer.
    // Both walks visit the tiles with widgets and those near the view, never the whole board.
    const QList<QString> live = _pressed ? QList<QString>() : _live.values();
    for (const QString &id : live) {
        const auto it = _entries.find(id);
        if (it == _entries.end() || !it->tile || it->rect.intersects(kept))
            continue;
        Entry &entry = *it;
        // A tile with the focus, on its way or fading out keeps its widgets.
        const bool busy = entry.tile->hasFocus() || entry.tile->isCompleting() ||
                          (entry.move && entry.move->state() == QAbstractAnimation::Running);
        if (!busy)
            _dropWidgets(entry);
    }
    const auto from = std::lower_bound(
        _byLeft.cbegin(), _byLeft.cend(), near.left() - _widestTile,
        [](const std::pair<qreal, qsizetype> &tile, qreal x) { return tile.first < x; });
    for (auto at = from; at != _byLeft.cend() && at->first <= near.right(); ++at) {
        const auto it = _entries.find(_layout.tiles.at(at->second).id);
        if (it != _entries.end() && !it->tile && it->rect.intersects(near))
            _makeWidgets(*it);
    }
    _prepareCardsSoon();
}

void MurtaGrid::_prepareCardsSoon()
{
    // Once the board has been still a moment: a burst of wheel steps, a glide or a reload pays
    // nothing for cards it may not show.
    _cardsTimer->start(cardsQuietMs);
}

void MurtaGrid::_prepareCards()
{
    if (_view != View::Board || !isVisible())
        return;
    // One notch of the wheel: a wider band would hold cards in memory that a step does not
    // show.
    constexpr qreal lead = wheelNotch;
    const QRectF view(QPointF(horizontalBar()->value() - padX, verticalBar()->value() - padY),
                      QSizeF(_scroll->viewport()->size()));
    const QRectF band = view.adjusted(-lead, -lead, lead, lead);
    for (const QString &id : std::as_const(_live)) {
        const auto it = _entries.constFind(id);
        if (it == _entries.cend() || !it->tile || !it->rect.intersects(band) ||
            !it->tile->prepareCard())
            continue;
        // One card a turn: a key or a wheel step waits for no more than that.
        _cardsTimer->start(0);
        return;
    }
}

void MurtaGrid::_indexByLeft()
{
    _byLeft.clear();
    _byLeft.reserve(_layout.tiles.size());
    _widestTile = 0;
    for (qsizetype i = 0; i < _layout.tiles.size(); ++i) {
        const QRectF &rect = _layout.tiles.at(i).rect;
        _byLeft.append({rect.left(), i});
        _widestTile = std::max(_widestTile, rect.width());
    }
    // The layout fills the board column by column, so this is mostly in order already.
    const auto byLeft = [](const std::pair<qreal, qsizetype> &a,
                           const std::pair<qreal, qsizetype> &b) { return a.first < b.first; };
    if (!std::is_sorted(_byLeft.cbegin(), _byLeft.cend(), byLeft))
        std::stable_sort(_byLeft.begin(), _byLeft.end(), byLeft);
}

void MurtaGrid::_keepAboveTiles()
{
    // Raising repaints all the raised widget covers (the hull covers the whole canvas), so only
    // when new tiles came above them.
    kit_stacking::keepOnTop({_hull, _thumbs[0], _thumbs[1]});
}

void MurtaGrid::_placeThumbs()
{
    // As the kit's scroll indicator draws them over a viewport, here in canvas coordinates.
    using Indicator = UiScrollIndicator;
    const QScrollBar *h = horizontalBar();
    const QScrollBar *v = verticalBar();
    const QSize view = _scroll->viewport()->size();
    const QPointF origin(h->value(), v->value());
    const bool both = h->maximum() > 0 && v->maximum() > 0;
    const qreal corner = both ? Indicator::thickness + Indicator::inset : 0;
    const auto place = [](QWidget *thumb, const std::optional<Indicator::Thumb> &at,
                          const QRectF &rect) {
        if (!at) {
            thumb->hide();
            return;
        }
        // Rounded as a place and a length: an aligned rectangle grows a pixel at some places,
        // and a new length paints the face anew in the middle of a scroll.
        const QRect target(QPoint(qRound(rect.x()), qRound(rect.y())),
                           QSize(qRound(rect.width()), qRound(rect.height())));
        if (thumb->geometry() != target)
            thumb->setGeometry(target);
        thumb->show();
    };
    const std::optional<Indicator::Thumb> across = Indicator::thumbFor(
        v->value(), v->maximum(), v->pageStep(), view.height() - 2 * Indicator::inset - corner);
    place(_thumbs[0], across,
          across ? QRectF(view.width() - Indicator::inset - Indicator::thickness,
                          Indicator::inset + across->start, Indicator::thickness, across->length)
                       .translated(origin)
                 : QRectF());
    const std::optional<Indicator::Thumb> along = Indicator::thumbFor(
        h->value(), h->maximum(), h->pageStep(), view.width() - 2 * Indicator::inset - corner);
    place(_thumbs[1], along,
          along ? QRectF(Indicator::inset + along->start,
                         view.height() - Indicator::inset - Indicator::thickness, along->length,
                         Indicator::thickness)
                      .translated(origin)
                : QRectF());
}

void MurtaGrid::_makeWidgets(Entry &entry)
{
    // The tile that showed this node last, if it is still spare (a node that left with an undo
    // and came back with the redo): it holds the model, text and card to show again. Another
    // node takes the spare used last, never one kept for a node's return: the tiles that close
    // the gap a node left would take it, and the step back would paint its card anew.
    qsizetype pick = -1;
    for (qsizetype i = _spares.size() - 1; i >= 0 && pick < 0; --i)
        if (const NodePtr &shown = _spares.at(i).tile->node(); shown && shown->id == entry.node->id)
            pick = i;
    for (qsizetype i = _spares.size() - 1; i >= 0 && pick < 0; --i)
        if (!_spares.at(i).awaitsReturn)
            pick = i;
    if (pick >= 0) {
        const Spare spare = _spares.takeAt(pick);
        entry.zone = spare.zone;
        entry.tile = spare.tile;
        entry.move = spare.move;
    } else {
        // The callbacks ask the tile for its node: a spare tile shows another node later.
        auto *tile = new NodeTile;
        tile->setCursor(Qt::OpenHandCursor);
        const auto nodeOf = [this](const NodeTile *tile) -> NodePtr {
            if (!tile->node())
                return nullptr;
            const auto it = _entries.constFind(tile->node()->id);
            return it == _entries.cend() || it->tile != tile ? nullptr : it->node;
        };
        tile->onTap = [this, tile, nodeOf] {
            if (const NodePtr n = nodeOf(tile); n && _inputs.onSelect)
                _inputs.onSelect(n);
        };
        tile->onToggleDone = [this, tile, nodeOf]() -> QCoro::Task<> {
            const NodePtr n = nodeOf(tile);
            if (!n || !_inputs.onToggleDone)
                return []() -> QCoro::Task<> { co_return; }();
            return _inputs.onToggleDone(n);
        };
        tile->onZoom = [this, tile, nodeOf] {
            if (const NodePtr n = nodeOf(tile); n && _inputs.onZoom)
                _inputs.onZoom(n);
        };
        auto *zone = new FileDropZone(
            tile,
            [this, tile, nodeOf](const QList<DroppedFile> &files) {
                if (const NodePtr n = nodeOf(tile); n && _inputs.files)
                    node_file_actions::dropFilesOnNodeWithFeedback(*_inputs.files, files, n->id);
            },
            _dropLabel, _inputs.files.has_value() && !entry.node->isGoal(), 16, nullptr, _canvas);
        tile->onGlowStep = [this, zone] {
            _canvas->update(zone->geometry().adjusted(-glowSpread, -glowSpread + 3, glowSpread,
                                                      glowSpread + 3));
        };
        _watch(zone);
        _watch(tile);
        entry.zone = zone;
        entry.tile = tile;
    }
    _live.insert(entry.node->id);
    if (entry.factsDue)
        _fillFacts(entry, _stores.board.getContainerScoreRefs(*entry.node));
    // Placed first: the glow's steps repaint around the zone's place.
    const QRectF rect = std::exchange(entry.rect, QRectF());
    _place(entry, rect, false);
    _show(entry);
    // A tile that scrolls into view shows as it is, not fading to its opacity or glow.
    entry.tile->settle();
    // Under the outline and the thumbs (raising them would repaint the whole view), once in its
    // place: the stacking repaints where the zone stands.
    if (_canvas->children().indexOf(entry.zone) > _canvas->children().indexOf(_hull))
        entry.zone->stackUnder(_hull);
    entry.zone->show();
}

void MurtaGrid::_dropWidgets(Entry &entry, bool leftBoard)
{
    _live.remove(entry.node->id);
    entry.zone->hide();
    // A scroll back and forth reuses them; beyond a screenful they go.
    constexpr qsizetype keptSpares = 60;
    const bool completing = entry.tile->isCompleting();
    if (_spares.size() >= keptSpares || (completing && !entry.tile->takeBackCompletion())) {
        entry.tile->retire();
        entry.zone->deleteLater();
    } else {
        if (entry.move)
            entry.move->stop();
        if (leftBoard || completing) {
            // Its node left the board (completed, or with an undo or a redo): the tile waits as
            // it showed last, before the tap if it was completed, so that the step back shows
            // it without painting it again. The last few that left keep theirs.
            _spares.prepend({entry.zone, entry.tile, entry.move, true});
            constexpr qsizetype keptForReturn = 4;
            qsizetype kept = 0;
            for (Spare &spare : _spares)
                if (spare.awaitsReturn && ++kept > keptForReturn) {
                    spare.awaitsReturn = false;
                    spare.tile->loosenCards();
                }
        } else {
            entry.tile->loosenCards();
            _spares.append({entry.zone, entry.tile, entry.move});
        }
    }
    entry.zone = nullptr;
    entry.tile = nullptr;
    entry.move = nullptr;
}

void MurtaGrid::_place(Entry &entry, const QRectF &rect, bool animate)
{
    if (entry.rect == rect && !entry.zone->geometry().isNull())
        return;
    entry.rect = rect;
    const QRect target = rect.translated(padX, padY).toAlignedRect();
    if (!animate || entry.zone->geometry().isEmpty()) {
        if (entry.move)
            entry.move->stop();
        entry.zone->setGeometry(target);
        return;
    }
    if (!entry.move) {
        entry.move = new QVariantAnimation(entry.zone);
        entry.move->setDuration(moveMs);
        entry.move->setEasingCurve(QEasingCurve::OutCubic);
        FileDropZone *zone = entry.zone;
        connect(entry.move, &QVariantAnimation::valueChanged, zone,
                [zone](const QVariant &v) { zone->setGeometry(v.toRect()); });
    }
    entry.move->stop();
    entry.move->setStartValue(QRectF(entry.zone->geometry()));
    entry.move->setEndValue(QRectF(target));
    entry.move->start();
}

void MurtaGrid::_dropEntry(const QString &id)
{
    Entry entry = _entries.take(id);
    if (!entry.tile)
        return;
    // A node that leaves takes its tile along while it fades out; otherwise the tile waits
    // among the spares, for the node's return first.
    _dropWidgets(entry, true);
}

void MurtaGrid::_watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

void MurtaGrid::_setPanning(bool panning)
{
    if (_isPanning == panning)
        return;
    _isPanning = panning;
    if (panning)
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MurtaGrid::_panBy(const QPointF &delta)
{
    _revealX->stop();
    _revealY->stop();
    // The bars clamp to 0..their largest offset.
    QScrollBar *h = horizontalBar();
    QScrollBar *v = verticalBar();
    h->setValue(int(std::lround(h->value() - delta.x())));
    v->setValue(int(std::lround(v->value() - delta.y())));
}

bool MurtaGrid::_moveFocus(QObject *from, int key)
{
    QList<QRectF> rects;
    QList<QString> ids;
    rects.reserve(_entries.size());
    ids.reserve(_entries.size());
    qsizetype at = -1;
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        if (it->tile && it->tile == from)
            at = ids.size();
        rects.append(it->rect);
        ids.append(it.key());
    }
    const std::optional<qsizetype> next = board_layout::focusNeighbour(rects, at, key);
    if (!next)
        return at >= 0;
    // The neighbour may lie beyond the tiles that have widgets.
    Entry &entry = _entries[ids.at(*next)];
    if (!entry.tile)
        _makeWidgets(entry);
    entry.tile->setFocus(Qt::OtherFocusReason);
    revealRect(rects.at(*next));
    return true;
}

bool MurtaGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == _scroll->viewport()) {
            _placeThumbs();
            _syncTiles();
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (arrow && key->modifiers() == Qt::NoModifier && qobject_cast<NodeTile *>(watched))
            return _moveFocus(watched, key->key());
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            _pressed = true;
            _pressGlobal = _lastGlobal = mouse->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPointF global = mouse->globalPosition();
        if (!_isPanning) {
            if ((global - _pressGlobal).manhattanLength() < QApplication::startDragDistance())
                return false;
            _setPanning(true);
        }
        _panBy(global - _lastGlobal);
        _lastGlobal = global;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        _pressed = false;
        if (_isPanning) {
            _setPanning(false);
            _syncTiles();
            return true; // a drag is no tap
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void MurtaGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    build();
}

namespace {

// One axis of a reveal; the padding turns board coordinates into scroll coordinates.
std::optional<int> revealTarget(const QScrollBar *bar, qreal start, qreal end, qreal padding,
                                qreal visible)
{
    const qreal p = bar->value();
    qreal target = p;
    if (start + padding - revealMargin < p)
        target = start + padding - revealMargin;
    else if (end + padding + revealMargin > p + visible)
        target = end + padding + revealMargin - visible;
    target = std::clamp(target, qreal(0), qreal(bar->maximum()));
    if (std::abs(target - p) <= 1)
        return std::nullopt;
    return int(std::lround(target));
}

} // namespace

void MurtaGrid::revealRect(const QRectF &rect)
{
    // Without a laid-out view there is no position to move.
    if (_view != View::Board || !_scroll->viewport()->isVisible())
        return;
    const QSize visible = _scroll->viewport()->size();
    const std::pair<QScrollBar *, std::optional<int>> axes[] = {
        {horizontalBar(),
         revealTarget(horizontalBar(), rect.left(), rect.right(), padX, visible.width())},
        {verticalBar(),
         revealTarget(verticalBar(), rect.top(), rect.bottom(), padY, visible.height())}};
    QVariantAnimation *animations[] = {_revealX, _revealY};
    for (int i = 0; i < 2; ++i) {
        const auto &[bar, target] = axes[i];
        if (!target)
            continue;
        if (!kit_motion::enabled()) {
            bar->setValue(*target);
            continue;
        }
        animations[i]->stop();
        animations[i]->setStartValue(qreal(bar->value()));
        animations[i]->setEndValue(qreal(*target));
        animations[i]->start();
    }
}

// --- Cards -----------------------------------------------------------------------------------

MurtaGridCard::MurtaGridCard(QWidget *parent)
    : QWidget(parent)
    , _button(new QPushButton(this))
    , _spin(new QVariantAnimation(this))
{
    _button->hide();
    _button->setCursor(Qt::PointingHandCursor);
    connect(_button, &QPushButton::clicked, this, [this] {
        if (onCreate)
            onCreate();
    });
    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    _spin->setDuration(1000);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this,
            [this] { update(_panel().toAlignedRect()); });
}

QWidget *MurtaGridCard::createButton() const
{
    return _kind == Kind::Empty ? _button : nullptr;
}

void MurtaGridCard::show(Kind kind, const QString &title, const QString &hint,
                         const QString &buttonText, const NodeTileLook &look)
{
    _kind = kind;
    _title = title;
    _hint = hint;
    _look = look;
    const bool withButton = kind == Kind::Empty;
    _button->setVisible(withButton);
    if (withButton) {
        _button->setText(buttonText);
        QPixmap add(QSize(18, 18) * devicePixelRatioF());
        add.setDevicePixelRatio(devicePixelRatioF());
        add.fill(Qt::transparent);
        QPainter p(&add);
        icon_painter::paint(p, Icon::Add, QRectF(0, 0, 18, 18), Qt::white);
        p.end();
        _button->setIcon(QIcon(add));
        const QColor primary = look.accent;
        _button->setFont(node_tile_look::kitLookOf(look).font(14, 600));
        _button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                           " border-radius: 12px; padding: 10px 20px; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:focus { border: 2px solid %3; }")
                .arg(primary.name(), primary.darker(110).name(),
                     look.dark ? QStringLiteral("#F8FAFC") : QStringLiteral("#0F172A")));
        _button->adjustSize();
    }
    if (kind == Kind::Loading && kit_motion::enabled())
        _spin->start();
    else
        _spin->stop();
    _placeButton();
    update();
}

qreal MurtaGridCard::_textHeight(const QFont &font, const QString &text, qreal width) const
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .height();
}

QRectF MurtaGridCard::_panel() const
{
    const KitLook kit = node_tile_look::kitLookOf(_look);
    const qreal width = std::min<qreal>(440, std::max<qreal>(0, this->width() - 32));
    const qreal inner = width - 72;
    qreal height = 44 + 68 + 22 + _textHeight(kit.font(18, 700), _title, inner) + 8 +
                   _textHeight(kit.font(13, 400), _hint, inner) + 44;
    if (_kind == Kind::Empty)
        height += 24 + _button->sizeHint().height();
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void MurtaGridCard::_placeButton()
{
    if (_kind != Kind::Empty)
        return;
    const QRectF panel = _panel();
    const QSize hint = _button->sizeHint();
    _button->setGeometry(int(panel.center().x() - hint.width() / 2.0),
                         int(panel.bottom() - 44 - hint.height()), hint.width(), hint.height());
}

void MurtaGridCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeButton();
}

void MurtaGridCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const KitLook kit = node_tile_look::kitLookOf(_look);
    const QRectF panel = _panel();
    // A soft shadow, then the panel.
    p.setPen(Qt::NoPen);
    for (int i = 14; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, _look.dark ? 6 : 2));
        p.drawRoundedRect(panel.adjusted(-i, -i + 8, i, i + 8), 16 + i, 16 + i);
    }
    p.setBrush(_look.card);
    p.setPen(QPen(_look.dark ? kit_look::argb(0xFF26293C) : kit_look::argb(0xFFE2E8F0), 1));
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    const QRectF badge(panel.center().x() - 34, panel.top() + 44, 68, 68);
    QLinearGradient gradient(badge.topLeft(), badge.bottomRight());
    gradient.setColorAt(0, kit_look::withAlpha(_look.accent, _look.dark ? 0.22 : 0.14));
    gradient.setColorAt(1, kit_look::withAlpha(_look.goalFacet, _look.dark ? 0.22 : 0.14));
    p.setBrush(gradient);
    p.setPen(QPen(kit_look::withAlpha(_look.accent, 0.35), 1));
    p.drawEllipse(badge);
    if (_kind == Kind::Loading) {
        const QRectF spinner(badge.center().x() - 14, badge.center().y() - 14, 28, 28);
        p.setPen(QPen(_look.accent, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const int start = int(-_spin->currentValue().toReal() * 16) + 90 * 16;
        p.drawArc(spinner.adjusted(1.4, 1.4, -1.4, -1.4), start, -270 * 16);
    } else {
        icon_painter::paint(p, _kind == Kind::NoMatches ? Icon::SearchOff : Icon::Dashboard,
                            QRectF(badge.center().x() - 16, badge.center().y() - 16, 32, 32),
                            _look.accent);
    }
    const qreal inner = panel.width() - 72;
    qreal y = badge.bottom() + 22;
    const QFont titleFont = kit.font(18, 700);
    const qreal titleHeight = _textHeight(titleFont, _title, inner);
    p.setFont(titleFont);
    p.setPen(_look.dark ? kit_look::argb(0xFFF8FAFC) : kit_look::argb(0xFF0F172A));
    p.drawText(QRectF(panel.left() + 36, y, inner, titleHeight),
               Qt::AlignHCenter | Qt::TextWordWrap, _title);
    y += titleHeight + 8;
    const QFont hintFont = kit.font(13, 400);
    p.setFont(hintFont);
    p.setPen(_look.dark ? kit_look::argb(0xFF94A3B8) : kit_look::argb(0xFF64748B));
    p.drawText(QRectF(panel.left() + 36, y, inner, _textHeight(hintFont, _hint, inner)),
               Qt::AlignHCenter | Qt::TextWordWrap, _hint);
}
