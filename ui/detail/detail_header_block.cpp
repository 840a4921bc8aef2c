/*
 * Shows one node's lead icon, title and chips, and turns the user's edits into updated copies of
 * that node. partsFor works out what may be shown, and _refresh compares the result with the parts
 * kept from its last pass to decide whether the chip row needs a new layout or only new colours.
 * The callbacks read _node and _parts when they run, not when they are made. So setNode has to
 * bring in each newer copy, or the next edit would start from old fields.
 */
#include "detail/detail_header_block.h"

#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "editing/ui_inline_title.h"
#include "framing/ui_wrap_layout.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "progress/ui_goal_link_badge.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_project_chip.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int togglePx = 21;
constexpr int chipIndent = 36;

} // namespace

DetailHeaderBlock::Parts DetailHeaderBlock::partsFor(const Node &node, bool hasProjects,
                                                     const NodePtr &linkedGoal)
{
    // Works on its arguments alone, so what is shown can be worked out without a widget or a
    // board.
    Parts parts;
    parts.kind = node.effectiveKind();
    // Either the effective kind or the stored kind is enough to make the node a link, and a link
    // gets its icon instead of a toggle.
    const bool link = parts.kind == QLatin1String("link") || node.kind == QLatin1String("link");
    parts.checkable = !node.isNote() && !link && !node.isFileItem();
    parts.done = node.status == QLatin1String("done");
    // Done wins over hold: a node with hold set and status done counts as not held, so the pause
    // pill goes back to its plain look.
    parts.held = node.hold && !parts.done;
    parts.projectChip = hasProjects;
    // A finished or uncheckable node gets no hold chip, which means that marking a node done
    // changes this flag and makes _refresh lay out the chips again.
    parts.holdToggle = parts.checkable && !parts.done;
    // The title stays unset for a goal, even if a linked goal is passed in; an unset title is what
    // keeps the badge away.
    if (!node.isGoal() && linkedGoal)
        parts.linkedGoalTitle = linkedGoal->title;
    return parts;
}

Node DetailHeaderBlock::titled(const Node &node, const QString &title)
{
    // The clock is read once so that both stamps carry the same moment.
    const QDateTime now = DomainClock::now();
    return node.copyWith({.title = title, .touchedAt = now, .updatedAt = now});
}

Node DetailHeaderBlock::starred(const Node &node, int stars)
{
    // Only updatedAt moves here and in holdToggled; of the three copies, titled alone also sets
    // touchedAt.
    return node.copyWith({.stars = stars, .updatedAt = DomainClock::now()});
}

Node DetailHeaderBlock::holdToggled(const Node &node)
{
    return node.copyWith({.hold = !node.hold, .updatedAt = DomainClock::now()});
}

DetailHeaderBlock::DetailHeaderBlock(BoardStore &board, const Node &node, OnToggleDone onToggleDone,
                                     QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _node(node)
    , _onToggleDone(std::move(onToggleDone))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    // The same button serves as done toggle and as plain kind icon. Its callback checks _parts at
    // the click, so it follows a node that changes from checkable to not.
    _lead = new DetailGlyphButton(Icon::Circle, Qt::gray, {},
                                  [this] {
                                      if (_parts.checkable && _onToggleDone)
                                          _onToggleDone(_node);
                                  },
                                  {QSize(32, 32), togglePx, 16});
    first->addWidget(_lead, 0, Qt::AlignTop);
    // The new title is put on the _node held at that moment, so stars or hold changed since
    // construction are kept.
    _title = new UiInlineTitle(
        node.title, [this](const QString &title) { _board.updateNode(titled(_node, title)); },
        kit_look::current().text(QStringLiteral("create_node_item_title")), 17,
        node.status == QLatin1String("done"));
    first->addWidget(_title, 1);
    column->addLayout(first);

    _chips = new QWidget(this);
    _chipLayout = new UiWrapLayout(6, 6, _chips);
    _chipLayout->setContentsMargins(chipIndent, 0, 0, 0);
    // The stars and the hold button are made without a parent. The _refresh at the end of the
    // constructor finds an empty chip layout, rebuilds it and puts both under _chips, which owns
    // them from then on.
    _stars = new UiPriorityStarsInline(
        int(node.stars), [this](int stars) { _board.updateNode(starred(_node, stars)); });
    _hold = new DetailGlyphButton(Icon::Pause, Qt::gray, {},
                                  [this] { _board.updateNode(holdToggled(_node)); });
    column->addWidget(_chips);
    // Has to come last, since it touches the title, lead, stars, hold button and chip layout made
    // above.
    _refresh();
}

void DetailHeaderBlock::setNode(const Node &node)
{
    _node = node;
    _refresh();
}

void DetailHeaderBlock::_refresh()
{
    const Parts parts =
        partsFor(_node, !_board.projects().projects().isEmpty(), _board.linkedGoalOf(_node));
    const Translator texts = kit_look::current().translator();
    const QColor muted = kit_look::current().muted;
    if (parts.checkable)
        _lead->setIcon(parts.done ? Icon::CheckCircle : Icon::Circle,
                       parts.done ? kit_look::current().success : muted,
                       texts(parts.done ? QStringLiteral("detail_reopen")
                                        : QStringLiteral("detail_mark_done")));
    else
        _lead->setIcon(kind_icon::forKind(parts.kind), kit_look::current().facetColor(parts.kind),
                       {});
    // Disabled for notes, links and file items, where the lead only shows the kind.
    _lead->setEnabled(parts.checkable);
    _title->setValue(_node.title);
    _title->setDone(parts.done);
    _stars->setValue(int(_node.stars));

    const QColor warning = kit_look::current().warning;
    // The pill is either filled or outlined: held gives a faint warning fill without a border, not
    // held a faint muted border without a fill.
    DetailGlyphButton::Style pill{QSize(34, 24), 14, 12};
    pill.fill = parts.held ? kit_look::withAlpha(warning, 0.15) : QColor(Qt::transparent);
    pill.border = parts.held ? QColor(Qt::transparent) : kit_look::withAlpha(muted, 0.3);
    _hold->setStyle(pill);
    _hold->setIcon(
        Icon::Pause, parts.held ? warning : muted,
        texts(parts.held ? QStringLiteral("detail_resume") : QStringLiteral("detail_pause")));

    // A project chip that already exists gets the new node on each pass, because the early return
    // below would otherwise leave it with an old copy.
    if (parts.projectChip && _projectChip)
        _projectChip->setNode(_node);
    // Only the fields that decide which chips exist count here. Going from not held to held just
    // recolours the pill above, while a new goal title or a vanished hold toggle needs a new row.
    // The empty layout forces the first pass through.
    const bool rebuild =
        parts.projectChip != _parts.projectChip || parts.holdToggle != _parts.holdToggle ||
        parts.linkedGoalTitle != _parts.linkedGoalTitle || _chipLayout->count() == 0;
    // Stored before the early return so that the lead's callback sees the new flags even when the
    // chips stay as they are.
    _parts = parts;
    if (!rebuild)
        return;
    // The chips keep their order whichever of them come and go.
    while (QLayoutItem *item = _chipLayout->takeAt(0))
        delete item;
    // The loop above deleted layout items, not widgets, so the chips are still alive and can be
    // added again. The project chip is made at the first need and afterwards hidden instead of
    // deleted.
    if (_parts.projectChip && !_projectChip) {
        BoardStore *board = &_board;
        _projectChip = new UiProjectChip(
            _node, [board](const Node &changed) { board->updateNode(changed); },
            [board] { return board->projects().projects(); }, _chips);
    }
    if (_projectChip) {
        _projectChip->setVisible(_parts.projectChip);
        if (_parts.projectChip)
            _chipLayout->addWidget(_projectChip);
    }
    // Changing a widget's parent hides it in Qt, hence the show after it; the hold button gets its
    // visibility set after setParent for the same reason.
    _stars->setParent(_chips);
    _chipLayout->addWidget(_stars);
    _stars->show();
    _hold->setParent(_chips);
    _hold->setVisible(_parts.holdToggle);
    if (_parts.holdToggle)
        _chipLayout->addWidget(_hold);
    // The badge is made anew with its title on each rebuild. Setting the pointer to null keeps
    // goalBadge() from handing out a deleted widget when the new node has no linked goal.
    delete _goalBadge;
    _goalBadge = nullptr;
    if (_parts.linkedGoalTitle) {
        _goalBadge = new UiGoalLinkBadge(*_parts.linkedGoalTitle, 160, true, _chips);
        _chipLayout->addWidget(_goalBadge);
        _goalBadge->show();
    }
}
