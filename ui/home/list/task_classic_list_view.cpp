/*
 * Shows the board's nodes as cards of rows, optionally under date headers that stay pinned while
 * their group scrolls by. Changes of the board, filters, settings, look or size all lead to one
 * build, which asks the list model what to show and then places banners, headers and rows by hand
 * from top to bottom. Row widgets are kept by node id and reused, so a build mostly updates what
 * is there. The card rectangles collected on the way are what the canvas paints beneath the rows,
 * and the section bounds are what the pinning reads on each scroll step.
 */
#include "home/list/task_classic_list_view.h"

#include "app_translations.h"
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "board/store/relations_store.h"
#include "detail/detail_score_chip.h"
#include "detail/score_why_card.h"
#include "framing/kit_window_stack.h"
#include "home/list/classic_row_model.h"
#include "home/list/task_aging_review_banner.h"
#include "home/list/task_classic_empty_state.h"
#include "home/list/task_classic_group_header.h"
#include "home/list/task_classic_row.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "theme/theme_notifier.h"
#include "time/domain_clock.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

namespace {

// Paints the cards under their rows: a soft shadow, the card colour and the divider border.
class ClassicListCanvas : public QWidget
{
public:
    using QWidget::QWidget;
    // Both pointers are borrowed from the view that owns the canvas. Until they are set nothing is
    // painted, and a change of the rectangles needs an update call from the view.
    const QList<QRect> *cards = nullptr;
    const KitLook *look = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!cards || !look)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const QRect &card : *cards) {
            // The shadow reaches at most 7 pixels past the card, at its lower edge, so a margin of
            // 8 is enough to skip cards outside the repainted area.
            if (!card.adjusted(-8, -8, 8, 8).intersects(event->rect()))
                continue;
            // Rings of falling opacity stand in for a blur of 6, moved 1 down.
            const qreal alpha = look->dark ? 0.18 : 0.03;
            // Each ring is a full shape laid over the larger ones, so opacity adds up towards the
            // card. The weights 1 to 6 sum to 21, which spreads the alpha over all rings: in the
            // dark look they run from 2 to 13 of 255, and in the light look the two outermost
            // round down to 0.
            for (int i = 6; i >= 1; --i) {
                p.setBrush(QColor(0, 0, 0, int(255 * alpha * (7 - i) / 21.0)));
                p.drawRoundedRect(QRectF(card).adjusted(-i, -i + 1, i, i + 1), 12 + i, 12 + i);
            }
            p.setBrush(look->card);
            p.setPen(QPen(look->divider, 0.8));
            // Half the pen's width is taken off each side, so the border stays within the card's
            // rectangle.
            p.drawRoundedRect(QRectF(card).adjusted(0.4, 0.4, -0.4, -0.4), 12, 12);
            // The rings of the next card must be drawn without an outline.
            p.setPen(Qt::NoPen);
        }
    }
};

// The key for project lookups: the id, or the project name for a node whose id is missing or
// empty. Without either there is no key and the row gets no project facts.
std::optional<QString> classicProjectKey(const Node &node)
{
    QString key = node.projectId.value_or(QString());
    if (key.isEmpty())
        key = node.project.value_or(QString());
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

} // namespace

TaskClassicListView::TaskClassicListView(BoardStore &board, SettingsStore &settings, Inputs inputs,
                                         QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _settings(settings)
    , _inputs(std::move(inputs))
    , _scroll(new QScrollArea)
    , _content(new ClassicListCanvas)
    , _reviewBanner(new TaskAgingReviewBanner(
          [this] { _board.filters().setListReviewAging(false); }, {}, _content))
    , _hintBanner(new TaskAgingReviewBanner([this] { _board.filters().setListReviewAging(true); },
                                            [this] {
                                                // Dismissing only sets a member and rebuilds;
                                                // neither the filters nor the settings are written.
                                                _hintDismissed = true;
                                                build();
                                            },
                                            _content))
    , _empty(new TaskClassicEmptyState([this] {
        if (_inputs.onCreate)
            _inputs.onCreate();
    }))
{
    setObjectName(QStringLiteral("classicList"));
    auto *canvas = static_cast<ClassicListCanvas *>(_content);
    // The canvas reads the same members that the build fills, so it needs no copies of them.
    canvas->cards = &_cards;
    canvas->look = &_look;
    _reviewBanner->setObjectName(QStringLiteral("reviewBanner"));
    _hintBanner->setObjectName(QStringLiteral("agingHint"));
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(_scroll);
    stack->addWidget(_empty);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The build computes the content's height itself and resizes it, so the scroll area must not
    // do so.
    _scroll->setWidgetResizable(false);
    _scroll->setWidget(_content);
    _scroll->viewport()->setAutoFillBackground(false);
    _content->setAutoFillBackground(false);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { _pinHeaders(); });

    StateStore::subscribe(_board, this, state_aspects::board | StateAspect::Filters,
                          [this] { build(); });
    StateStore::subscribe(_settings, this, StateAspect::Appearance | StateAspect::Features,
                          [this] { build(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, [this] { build(); });
    // The view is not visible yet, so this only marks it stale; the first show event does the real
    // build.
    build();
}

TaskClassicListView::~TaskClassicListView() = default;

QScrollBar *TaskClassicListView::verticalBar() const
{
    return _scroll->verticalScrollBar();
}

TaskClassicRow *TaskClassicListView::rowOf(const QString &id) const
{
    const auto it = _rows.constFind(id);
    return it == _rows.cend() ? nullptr : it->row;
}

FileDropZone *TaskClassicListView::dropZoneOf(const QString &id) const
{
    const auto it = _rows.constFind(id);
    return it == _rows.cend() ? nullptr : it->zone;
}

QList<TaskClassicRow *> TaskClassicListView::rows() const
{
    QList<TaskClassicRow *> shown;
    // The entries are found by id, not by position, so the order from top to bottom is recovered
    // from the y of each row's parent, the widget that gets placed.
    for (const RowEntry &entry : _rows)
        shown.append(entry.row);
    std::sort(shown.begin(), shown.end(), [](TaskClassicRow *a, TaskClassicRow *b) {
        return a->parentWidget()->y() < b->parentWidget()->y();
    });
    return shown;
}

TaskClassicGroupHeader *TaskClassicListView::headerOf(const QString &key) const
{
    TaskClassicGroupHeader *header = _headers.value(key);
    // Headers without a current group are hidden and kept for later, so a hidden one counts as
    // absent.
    return header && !header->isHidden() ? header : nullptr;
}

void TaskClassicListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Row heights depend on the width, so all positions below a row may shift.
    build();
}

void TaskClassicListView::showEvent(QShowEvent *event)
{
    // Qt has already marked the widget visible when this event arrives, so the build gets past its
    // visibility check.
    QWidget::showEvent(event);
    if (_stale)
        build();
}

// Brings all widgets in line with the current state. It makes the model, refreshes the lookups
// that rows depend on, places everything along a running y, then removes rows that found no place
// and pins the headers last.
void TaskClassicListView::build()
{
    // The grid's changes need not build a list nobody sees.
    _stale = !isVisible();
    // The stale mark stays set until a show event asks again, so any number of changes to a hidden
    // list cost a single build.
    if (_stale)
        return;
    ++_buildCount;
    const Translator texts = kit_look::current().translator();
    _look = kit_look::current();
    _model = ClassicListModel::build(_board.nodes().items(), ClassicListSettings::of(_board),
                                     ClassicListFacts::of(_board), DomainClock::now(), _collapsed,
                                     _hintDismissed, texts);
    auto *stack = static_cast<QStackedLayout *>(layout());
    if (_model.empty) {
        const AppTheme &theme = _look.theme;
        TaskClassicEmptyState::Inputs empty;
        empty.dark = _look.dark;
        empty.texts = texts;
        empty.titleColour = QColor::fromRgba(theme.onSurface);
        empty.mutedColour = _look.muted;
        empty.accentColour = _look.accent;
        empty.primaryColour = kit_look::current().primary;
        empty.createLabel = kit_look::current().text(QStringLiteral("create_new_node"));
        _empty->setInputs(empty);
        stack->setCurrentWidget(_empty);
        // Iterates over a copy of the keys, since each call removes an entry. Headers may stay, as
        // the whole scroll page is hidden.
        for (const QString &id : _rows.keys())
            _dropRow(id);
        _sections.clear();
        _cards.clear();
        return;
    }
    if (stack->currentWidget() != _scroll)
        stack->setCurrentWidget(_scroll);

    // Counted once for the whole board, so that each row needs only a lookup instead of a pass
    // over the comments.
    _commentCounts.clear();
    for (const NodeComment &comment : _board.relations().comments())
        ++_commentCounts[comment.nodeId];
    // Row callbacks hold only an id and resolve it here. Refilling the map on each build makes a
    // reused row act on the current node.
    _nodesById.clear();
    for (const NodePtr &node : std::as_const(_model.visible))
        _nodesById.insert(node->id, node);

    const int width = std::max(0, _scroll->viewport()->width());
    const int cardWidth = std::max(0, width - 2 * cardInset);
    QSet<QString> placed;
    // Kept to see after the layout whether the canvas has to repaint.
    const QList<QRect> cardsBefore = _cards;
    _sections.clear();
    _cards.clear();
    int y = 0;
    if (_model.reviewBanner) {
        _reviewBanner->setInputs(_model.agingCount, true);
        const int h = _reviewBanner->sizeHint().height();
        _reviewBanner->setGeometry(cardInset, y + 4, cardWidth, h);
        _reviewBanner->show();
        y += 4 + h;
    } else {
        _reviewBanner->hide();
    }

    QSet<QString> shownHeaders;
    const auto placeRows = [&](const QList<NodePtr> &nodes) {
        // Marks the rows to keep. The nodes of a collapsed group never get here, so their rows are
        // dropped and made anew when it expands.
        for (const NodePtr &node : nodes)
            placed.insert(node->id);
        const int height = _placeCard(nodes, y, cardWidth);
        _cards.append(QRect(cardInset, y, cardWidth, height));
        y += height;
    };
    if (_model.grouped) {
        for (const ClassicListGroup &group : std::as_const(_model.groups)) {
            // The bottom is filled in once the rows are placed. A collapsed section is just its
            // strip: with its top at 100 it ends at 144.
            Section section{group.key, y, 0};
            TaskClassicGroupHeader *header = _headerFor(group.key);
            header->setLook(_look);
            header->setInputs(
                {group.label, group.count, group.minutes, group.collapsed, group.overdue});
            header->show();
            shownHeaders.insert(group.key);
            y += TaskClassicGroupHeader::stripHeight;
            if (!group.collapsed)
                placeRows(group.nodes);
            section.bottom = y;
            _sections.append(section);
        }
    } else {
        y += 8;
        placeRows(_model.visible);
    }
    // Hiding instead of deleting keeps a header ready for when its group has nodes again.
    for (auto it = _headers.begin(); it != _headers.end(); ++it)
        if (!shownHeaders.contains(it.key()))
            it.value()->hide();

    if (_model.hintBanner) {
        _hintBanner->setInputs(_model.agingCount, false);
        const int h = _hintBanner->sizeHint().height();
        _hintBanner->setGeometry(cardInset, y + 8, cardWidth, h);
        _hintBanner->show();
        y += 8 + h;
    } else {
        _hintBanner->hide();
    }
    y += tailSpace;

    // Runs after the placement, so rows whose nodes are still shown, perhaps in another group,
    // have been reused by then.
    const QStringList ids = _rows.keys();
    for (const QString &id : ids)
        if (!placed.contains(id))
            _dropRow(id);
    if (_content->size() != QSize(width, y))
        _content->resize(width, y);
    // The cards repaint only when they moved or changed size; an edited row repaints alone.
    if (_cards != cardsBefore)
        _content->update();
    // Headers get their geometry only here, so this must follow the new sections and the content's
    // new size, even when nothing was scrolled.
    _pinHeaders();
}

// Places the rows of one card from y downwards and returns their summed height, 0 for no nodes.
// The caller turns that into the card's rectangle and moves its own y on.
int TaskClassicListView::_placeCard(const QList<NodePtr> &nodes, int y, int width)
{
    BoardStore &board = _board;
    const std::optional<QString> selectedId =
        board.selectedNode() ? std::optional<QString>(board.selectedNode()->id) : std::nullopt;
    const QString dropLabel = _look.text(QStringLiteral("file_drop_attach_here"));
    int height = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const NodePtr &node = nodes.at(i);
        ClassicRowFacts facts;
        facts.selected = selectedId && *selectedId == node->id;
        // The state's child nodes (a goal's linked tasks), counted without copying or sorting.
        const QList<const Node *> children = node->isGoal()
                                                 ? board.goalChildren().value(node->id)
                                                 : board.tree().children().children(node->id);
        facts.childCount = children.size();
        facts.doneChildCount =
            std::count_if(children.cbegin(), children.cend(),
                          [](const Node *child) { return child->status == QLatin1String("done"); });
        facts.last = i == nodes.size() - 1;
        if (const std::optional<QString> key = classicProjectKey(*node)) {
            // An unknown project leaves the name unset, and the row model then falls back to the
            // name on the node; the colour is looked up by the key either way.
            if (const std::optional<Project> project = board.projects().getProjectById(key))
                facts.projectName = project->name;
            facts.projectColor = QColor::fromRgba(board.projects().getProjectColor(key));
        }
        if (const NodePtr goal = board.linkedGoalOf(*node))
            facts.linkedGoalTitle = goal->title;
        facts.commentCount = _commentCounts.value(node->id);
        facts.totalEstimate = board.totalEstimateMinutes(*node);
        const ContainerScoreRefs refs = board.getContainerScoreRefs(*node);
        facts.score = refs.score;
        // One probe for all rows: a fresh info would build a whole empty node each time.
        static ContainerScoreInfo probe;
        // The probe outlives the row, so both fields must be written each time, or the previous
        // row's values would decide whether this one is ranked.
        probe.score = refs.score;
        probe.breakdown = refs.breakdown;
        facts.unranked = ScoreWhyCard::unranked(probe);

        const ClassicRowModel rowModel = ClassicRowModel::build(*node, facts, _look);
        RowEntry &entry = _entryFor(node);
        entry.row->setInputs(node, rowModel, _look);
        entry.row->setCorners(i == 0, facts.last);
        // A row takes files only when the view was given file actions and the node is not a goal.
        const bool drops = _inputs.files.has_value() && rowModel.dropEnabled;
        if (entry.zone->dropEnabled() != drops)
            entry.zone->setDropEnabled(drops);
        if (entry.zone->label() != dropLabel)
            entry.zone->setLabel(dropLabel);
        // Asked only after the new inputs are set, so that the height fits the content about to be
        // shown.
        const int rowHeight = entry.row->preferredHeight(width);
        const QRect target(cardInset, y + height, width, rowHeight);
        if (entry.zone->geometry() != target)
            entry.zone->setGeometry(target);
        if (entry.zone->isHidden())
            entry.zone->show();
        height += rowHeight;
    }
    return height;
}

// Returns the widgets for a node, creating them on first use. The callbacks capture the id and not
// the node, so they stay valid when the board replaces the node object. The reference points into
// the container and should be used up before entries are added or removed.
TaskClassicListView::RowEntry &TaskClassicListView::_entryFor(const NodePtr &node)
{
    auto it = _rows.find(node->id);
    if (it != _rows.end())
        return *it;
    const QString id = node->id;
    auto *row = new TaskClassicRow;
    row->setObjectName(QStringLiteral("list-row-") + id);
    row->onTap = [this, id] {
        if (const NodePtr n = _nodesById.value(id); n && _inputs.onSelect)
            _inputs.onSelect(n);
    };
    row->onToggle = [this, id]() -> QCoro::Task<> {
        const NodePtr n = _nodesById.value(id);
        // A vanished node or an empty callback yields a task that finishes at once, so the row can
        // await the result in every case. The inner lambda captures nothing, so its coroutine does
        // not depend on the temporary.
        if (!n || !_inputs.onToggle)
            return []() -> QCoro::Task<> { co_return; }();
        return _inputs.onToggle(n);
    };
    row->onZoom = [this, id] {
        if (const NodePtr n = _nodesById.value(id); n && _inputs.onZoom)
            _inputs.onZoom(n);
    };
    row->onScore = [this, id] { _showScoreWhy(id); };
    auto *zone = new FileDropZone(
        row,
        [this, id](const QList<DroppedFile> &files) {
            if (_inputs.files)
                node_file_actions::dropFilesOnNodeWithFeedback(*_inputs.files, files, id);
        },
        _look.text(QStringLiteral("file_drop_attach_here")),
        _inputs.files.has_value() && !node->isGoal(), 4, nullptr, _content);
    zone->show();
    return *_rows.insert(id, RowEntry{zone, row});
}

// Takes the entry out first, so that lookups no longer find the row, and cuts its callbacks.
// Deletion is left to the event loop because a build can be set off by an event the row is still
// handling. The id must have an entry, since the pointers are used unchecked.
void TaskClassicListView::_dropRow(const QString &id)
{
    const RowEntry entry = _rows.take(id);
    entry.row->onTap = nullptr;
    entry.row->onToggle = nullptr;
    entry.row->onZoom = nullptr;
    entry.row->onScore = nullptr;
    entry.zone->hide();
    entry.zone->deleteLater();
}

TaskClassicGroupHeader *TaskClassicListView::_headerFor(const QString &key)
{
    if (TaskClassicGroupHeader *header = _headers.value(key))
        return header;
    auto *header = new TaskClassicGroupHeader([this, key] { _toggleGroup(key); }, _content);
    header->setObjectName(QStringLiteral("list-group-") + key);
    _headers.insert(key, header);
    return header;
}

// The set of collapsed keys lives in this view and goes into each model build. A key stays in it
// when its group disappears, so the group comes back collapsed.
void TaskClassicListView::_toggleGroup(const QString &key)
{
    if (_collapsed.contains(key))
        _collapsed.remove(key);
    else
        _collapsed.insert(key);
    build();
}

// Each header follows the scroll position within its own section. With a top of 100 and a bottom
// of 400 the last place is 356: scrolled to 50 it sits at 100, at 250 it sits at 250, and at 390
// it stays at 356 and moves out with its rows. The inner maximum keeps the upper bound from
// falling below the lower one, which the clamp requires.
void TaskClassicListView::_pinHeaders()
{
    const int scrolled = _scroll->verticalScrollBar()->value();
    const int width = _content->width();
    for (const Section &section : std::as_const(_sections)) {
        TaskClassicGroupHeader *header = _headers.value(section.key);
        if (!header)
            continue;
        // Pinned only while its own section scrolls past; then it leaves with the section.
        const int top =
            std::clamp(scrolled, section.top,
                       std::max(section.top, section.bottom - TaskClassicGroupHeader::stripHeight));
        const QRect target(0, top, width, TaskClassicGroupHeader::stripHeight);
        if (header->geometry() != target)
            header->setGeometry(target);
        // Rows are siblings of the headers and may have been created later, so without this they
        // would cover a pinned header.
        header->raise();
    }
}

// Explains a row's score in a dialog. The full score info is fetched only now, for this one node,
// as the rows themselves get by with the lighter references. Nothing opens when the node or its
// row has gone, or when the row belongs to no window stack.
void TaskClassicListView::_showScoreWhy(const QString &id)
{
    const NodePtr node = _nodesById.value(id);
    TaskClassicRow *row = rowOf(id);
    if (!node || !row)
        return;
    KitWindowStack *windows = KitWindowStack::of(row);
    if (!windows)
        return;
    windows->open(new ScoreWhyDialog(_board.getContainerScoreInfo(*node)), {});
}
