/*
 * Lays out a scrolling page whose content widget holds two card columns in a grid, placed side by
 * side or stacked depending on the width. One throughput summary is read and handed to the three
 * velocity cards, at construction and again whenever a followed part of the state changes, so they
 * work from the same figures. Width takes two paths: the section's own resize picks the
 * arrangement, while a resize of the scroll viewport only refits the content's fixed width.
 */
#include "statistics/velocity_section.h"

#include "capacity/capacity_store.h"
#include "statistics/insights_history_cards.h"
#include "statistics/insights_task_cards.h"
#include "statistics/velocity_headline_card.h"
#include "statistics/velocity_today_card.h"
#include "statistics/velocity_week_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int velocitySectionGap = 12;

// What the velocity cards show moves with these.
constexpr StateAspects velocitySectionAspects = StateAspect::Nodes | StateAspect::Projects |
                                                StateAspect::Velocity | StateAspect::Capacity |
                                                StateAspect::WorkHours | StateAspect::Workspaces |
                                                StateAspect::Accounts | StateAspect::Features;

// The cards become children of the column through its layout. The closing stretch takes up spare
// height, so cards stay packed at the top when the column is taller than they need.
QWidget *velocitySectionColumn(const QList<QWidget *> &cards)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(velocitySectionGap);
    for (QWidget *card : cards)
        layout->addWidget(card);
    layout->addStretch(1);
    return column;
}

} // namespace

// Depends on the width alone: 1039 gives one column of at most 760, 1040 gives two that share at
// most 1320.
VelocitySection::Arrangement VelocitySection::arrangementFor(int width)
{
    if (width >= twoColumnsFrom)
        return {true, 1320};
    return {false, 760};
}

VelocitySection::VelocitySection(const StatisticsStores &stores,
                                 std::function<void(const Node &)> openTask, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _openTask(std::move(openTask))
    , _scroll(new QScrollArea(this))
    , _content(new QWidget)
    , _grid(new QGridLayout(_content))
{
    setObjectName(QStringLiteral("velocitySection"));
    const ThroughputSummary &summary = stores.capacity.throughput();
    ++_summaryReads;
    _headline = new VelocityHeadlineCard(summary);
    _today = new VelocityTodayCard(stores, summary);
    _weeks = new VelocityWeekList(summary);
    // One function for every card that opens a node; it calls the section's field when it runs.
    const auto open = [this](const Node &node) {
        // Calling an empty std::function throws, so a section built without one ignores the
        // request.
        if (_openTask)
            _openTask(node);
    };
    _left = velocitySectionColumn({_headline, _today, _weeks});
    _right = velocitySectionColumn(
        {new InsightsOutlookCard(stores, open), new InsightsGoalsCard(stores, open),
         new InsightsFlowCard(stores, 72), new InsightsAdherenceCard(stores),
         new InsightsProjectsCard(stores), new InsightsPostponedCard(stores, open)});
    _left->setObjectName(QStringLiteral("velocityLeftColumn"));
    _right->setObjectName(QStringLiteral("velocityRightColumn"));
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(velocitySectionGap);

    auto *page = new QWidget;
    auto *centred = new QHBoxLayout(page);
    centred->setContentsMargins(28, 22, 28, 40);
    centred->addWidget(_content, 0, Qt::AlignHCenter | Qt::AlignTop);
    _scroll->setWidget(page);
    // Lets the page follow the viewport's width; otherwise it would keep its own size and the
    // content could not be centred in the canvas.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);

    // A vertical scroll bar that appears or goes changes the viewport's width but not the
    // section's, so resizeEvent alone would miss it.
    _scroll->viewport()->installEventFilter(this);
    stores.follow(this, velocitySectionAspects, [this] { _refresh(); });
    _arrange(width());
}

// Worth running even if the summary is the same, for example after a change of the work hours,
// because the today card reads its other facts again in setSummary.
void VelocitySection::_refresh()
{
    const ThroughputSummary &summary = _stores.capacity.throughput();
    ++_summaryReads;
    _headline->setSummary(summary);
    _today->setSummary(summary);
    _weeks->setSummary(summary);
}

void VelocitySection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _arrange(event->size().width());
}

void VelocitySection::_arrange(int width)
{
    const Arrangement arrangement = arrangementFor(width);
    // The flag forces the first pass: at a width of 800 the arrangement equals the default one,
    // and without the flag the columns would never enter the grid.
    if (_arranged && arrangement == _arrangement)
        return;
    _arranged = true;
    _arrangement = arrangement;
    _grid->removeWidget(_left);
    _grid->removeWidget(_right);
    // Stretch factors belong to the grid, not to the widgets, so those of the former arrangement
    // would go on claiming space.
    for (int i = 0; i < 2; ++i) {
        _grid->setColumnStretch(i, 0);
        _grid->setRowStretch(i, 0);
    }
    if (arrangement.twoColumns) {
        _grid->addWidget(_left, 0, 0, Qt::AlignTop);
        _grid->addWidget(_right, 0, 1, Qt::AlignTop);
        // Splits the width 3 to 2: of 1320 less the gap of 12, about 785 go left and 523 right, as
        // far as the cards' minimum widths allow.
        _grid->setColumnStretch(0, 3);
        _grid->setColumnStretch(1, 2);
    } else {
        _grid->addWidget(_left, 0, 0);
        _grid->addWidget(_right, 1, 0);
        _grid->setColumnStretch(0, 1);
    }
    _fitContent();
}

void VelocitySection::_fitContent()
{
    // The two 28s are the page layout's side margins and have to change with them. A viewport of
    // 700 leaves 644; one narrower than 56 would go negative and is clamped to 0.
    const int room = _scroll->viewport()->width() - 28 - 28;
    _content->setFixedWidth(std::clamp(room, 0, _arrangement.maxContentWidth));
}

bool VelocitySection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize)
        _fitContent();
    // The event is only observed; the base leaves it to go on to the viewport.
    return QWidget::eventFilter(watched, event);
}
