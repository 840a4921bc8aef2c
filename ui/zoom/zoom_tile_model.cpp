/*
 * Turns a node and its parent into the finished description of a compact card: colours, texts,
 * icons, buttons, progress and dates. The work runs in two steps: ZoomTileFacts::of asks the board
 * for everything that depends on other nodes, then ZoomTileModel::build combines those facts with
 * a ZoomTileLook and does not touch the board. Both steps need the same node and parent, because
 * build takes the facts as given and compares the linked goal with the parent's id. The border and
 * fill rules see only the state flags and the look, so build sets the flags first.
 */
#include "zoom/zoom_tile_model.h"

#include "app_translations.h"
#include "attachments/file_type_icon.h"
#include "board/store/board_store.h"
#include "icons/kind_icon.h"
#include "look/kit_look.h"
#include "markdown/body_reading.h"
#include "rules/facet_utils.h"
#include "rules/file_utils.h"
#include "time/date_utils.h"

#include <cmath>

namespace {

// QColor built from a QRgb ignores the alpha byte and is opaque, so the opacity has to be set in a
// separate step.
QColor zoomTileAlpha(QRgb rgb, qreal alpha)
{
    QColor colour(rgb);
    colour.setAlphaF(float(alpha));
    return colour;
}

// The kinds whose colours are copied into a look. A kind left out here gets the task colour from
// facetColor, and entries must be lower case because the lookup lowers its key.
const QStringList &zoomTileFacetKinds()
{
    static const QStringList kinds{QStringLiteral("task"), QStringLiteral("note"),
                                   QStringLiteral("link"), QStringLiteral("goal"),
                                   QStringLiteral("file")};
    return kinds;
}

} // namespace

// Trims and lowers the kind before the lookup, so " Goal " finds "goal". An unknown or empty kind
// falls back to the task colour, and to the accent when the map holds no task entry, as in a look
// that was not made by of().
QColor ZoomTileLook::facetColor(const QString &kind) const
{
    const QString key = kind.trimmed().toLower();
    if (facetColors.contains(key))
        return facetColors.value(key);
    return facetColors.value(QStringLiteral("task"), accent);
}

ZoomTileLook ZoomTileLook::of(const KitLook &kit)
{
    ZoomTileLook look;
    look.dark = kit.dark;
    look.german = kit.german;
    look.accent = kit.accent;
    look.primary = kit.primary;
    look.danger = kit.danger;
    look.warning = kit.warning;
    look.success = kit.success;
    look.palette = ZoomCardPalette::of(kit.dark);
    for (const QString &kind : zoomTileFacetKinds())
        look.facetColors.insert(kind, kit.facetColor(kind));
    return look;
}

ZoomTileFacts ZoomTileFacts::of(const BoardStore &board, const Node &node, const Node &parent)
{
    ZoomTileFacts facts;
    // One pass feeds both counts, so subtaskDone cannot exceed subtaskTotal.
    for (const NodePtr &subtask : board.getSubtaskDescendants(node.id)) {
        ++facts.subtaskTotal;
        if (subtask->status == QLatin1String("done"))
            ++facts.subtaskDone;
    }
    facts.directChildren = board.getChildNodes(node.id).size();
    // Subtasks take precedence over direct children: no subtasks but three child notes gives 3,
    // and the node is scored as a container. build repeats this choice for its childCount, so
    // change both together.
    const qint64 childCount = facts.subtaskTotal > 0 ? facts.subtaskTotal : facts.directChildren;
    if (childCount == 0) {
        // A node without children is scored against the parent's own deadline, due date, stars and
        // hold; nothing here looks further up the tree.
        AttentionParentFacts values;
        values.parentEffectiveDeadline = parent.deadline;
        values.parentEffectiveDueDate = parent.dueDate;
        values.parentEffectiveStars = parent.stars;
        values.parentEffectiveHold = parent.hold;
        facts.score = node.computeAttentionScore(values);
    } else {
        facts.score = board.getContainerScoreInfo(node).score;
    }
    // Without a linked goal the id stays unset, which build checks before it reads it.
    if (const NodePtr goal = board.linkedGoalOf(node)) {
        facts.linkedGoalId = goal->id;
        facts.linkedGoalTitle = goal->title;
    }
    if (node.isGoal()) {
        const GoalProgress progress = board.getGoalProgress(node);
        facts.goal = {progress.progress, progress.expected, progress.behind, progress.hasWindow};
    }
    facts.criticalDeadline = node.isCriticalDeadline();
    facts.overripe = node.isAttentionOverripe();
    return facts;
}

namespace zoom_tile_rules {

// The first match wins, so the order is the priority: a selected node with a critical deadline
// gets the 3.5 danger stroke, not the accent one, and its selection still shows in the fill. Done
// has no stroke of its own.
ZoomTileStroke border(const ZoomTileStates &states, const ZoomTileLook &look)
{
    if (states.dragging)
        return {look.accent, 1.5};
    if (states.critical)
        return {look.danger, 3.5};
    if (states.overripe)
        return {look.warning, 3.5};
    if (states.selected)
        return {look.accent, 2};
    if (states.paused)
        return {look.dark ? zoomTileAlpha(0x475569, 0.6) : QColor(0xCBD5E1), 1.5};
    return {look.palette.border, 1};
}

// Critical and overripe play no part here; they show in the border alone. Selected comes before
// done and paused, so a selected tile keeps its highlight in either state.
QColor fill(const ZoomTileStates &states, bool dark)
{
    if (states.dragging)
        return dark ? QColor(0x131B2E) : QColor(Qt::white);
    if (states.selected)
        return dark ? zoomTileAlpha(0x1B1E2E, 0.9) : QColor(0xEFF6FF);
    if (states.done)
        return dark ? zoomTileAlpha(0x10121A, 0.45) : zoomTileAlpha(0xF8FAFC, 0.65);
    if (states.paused)
        return dark ? zoomTileAlpha(0x12141F, 0.55) : zoomTileAlpha(0xF1F5F9, 0.75);
    return dark ? QColor(0x141622) : QColor(0xF8FAFC);
}

QString scoreText(double score, const Translator &texts)
{
    // Written as a negation so that NaN also yields no text instead of reaching the integer
    // conversion. Exactly -900 is hidden too; 12.5 would show as 13.
    if (!(score > -900))
        return {};
    return texts(QStringLiteral("score_value"),
                 {{QStringLiteral("score"), qint64(std::round(score))}});
}

} // namespace zoom_tile_rules

ZoomTileModel ZoomTileModel::build(const Node &node, const Node &parent, bool isSelected,
                                   const ZoomTileFacts &facts, const ZoomTileLook &look)
{
    const Translator texts = look.translator();
    const QColor muted = look.palette.muted;
    ZoomTileModel m;
    m.id = node.id;
    // The first facet decides and node.kind counts only when there are none: facets link, task
    // with kind "note" make a link tile.
    m.kind = node.facets.isEmpty() ? node.kind : node.facets.first();
    m.done = node.status == QLatin1String("done");
    // Done outranks hold, so paused and done are never both set.
    m.paused = node.hold && !m.done;
    m.task = m.kind == QLatin1String("task");
    m.note = m.kind == QLatin1String("note");
    m.link = m.kind == QLatin1String("link");
    m.file = node.isFileItem();
    m.goal = node.isGoal();
    // Finishing a node silences both alarms, whatever the facts say.
    m.states.critical = facts.criticalDeadline && !m.done;
    m.states.overripe = facts.overripe && !m.done;
    m.states.selected = isSelected;
    m.states.paused = m.paused;
    m.states.done = m.done;
    m.border = zoom_tile_rules::border(m.states, look);
    m.fill = zoom_tile_rules::fill(m.states, look.dark);

    m.kindColor = look.facetColor(m.kind);
    m.kindIcon = kind_icon::forKind(m.kind);
    m.kindLabel = facet_utils::facetLabel(m.kind, texts.isGerman());
    if (!m.note && !m.link && !m.file && !m.done)
        m.scoreText = zoom_tile_rules::scoreText(facts.score, texts);
    // The third deferral is the first to show.
    if (node.deferCount > 2 && !m.done)
        m.deferText =
            texts(QStringLiteral("deferred_count"), {{QStringLiteral("count"), node.deferCount}});
    if (m.paused)
        m.pausedText = texts(QStringLiteral("node_tile_paused"));

    m.childCount = facts.subtaskTotal > 0 ? facts.subtaskTotal : facts.directChildren;
    // The append order is the order in which the geometry lays the buttons out. A link gets open,
    // edit, remove, zoom; a note edit, remove; a plain file only remove.
    if (m.link)
        m.buttons.append({ZoomTileButton::Kind::OpenLink,
                          Icon::OpenInNew,
                          m.kindColor,
                          texts(QStringLiteral("zoom_subnode_tile_open_link")),
                          {}});
    if (!m.file)
        m.buttons.append(
            {ZoomTileButton::Kind::Edit, Icon::Edit, isSelected ? look.accent : muted, {}, {}});
    m.buttons.append({ZoomTileButton::Kind::Remove, Icon::Delete, look.danger, {}, {}});
    if (!m.note && !m.file)
        m.buttons.append({ZoomTileButton::Kind::Zoom,
                          Icon::OpenInFull,
                          look.accent,
                          {},
                          m.childCount > 0 ? QString::number(m.childCount) : QString()});

    if (m.link)
        m.leadIcon = Icon::Link;
    else if (m.file)
        m.leadIcon = fileTypeIcon(file_utils::attachmentIcon(node.fileName.value_or(node.title)));
    if (m.task) {
        if (m.done) {
            m.statusIcon = Icon::CheckCircle;
            m.statusColor = look.success;
        } else if (m.paused) {
            m.statusIcon = Icon::PauseCircle;
            m.statusColor = look.dark ? QColor(0x94A3B8) : QColor(0x64748B);
        } else {
            m.statusIcon = Icon::Circle;
            m.statusColor = look.dark ? QColor(0x717791) : QColor(0x94A3B8);
        }
    }
    // Note, link and file are tested in the same order as for the title colour below, so the tap
    // and the colour agree on the kind.
    m.textAction = m.note   ? TextAction::OpenNote
                   : m.link ? TextAction::OpenLink
                   : m.file ? TextAction::OpenFile
                            : TextAction::Edit;
    m.title = node.title;
    // Done mutes only the remaining kinds; a finished note keeps its colour and is just struck
    // through.
    m.titleColor = m.note   ? look.facetColor(QStringLiteral("note"))
                   : m.link ? look.facetColor(QStringLiteral("link"))
                   : m.file ? m.kindColor
                   : m.done ? muted
                            : look.palette.text;
    m.struck = m.done;
    m.underlined = m.link && !m.done;
    // An unset size counts as 0, so the dereference is reached only with a value present.
    if (m.file && node.fileSize.value_or(0) > 0)
        m.sizeText = file_utils::formatFileSize(*node.fileSize);
    if (!m.note && !m.file)
        m.stars = node.stars;
    // No badge when the goal is the parent itself, as it would only name the level the tile
    // already sits in.
    if (facts.linkedGoalId && !facts.linkedGoalId->isEmpty() && *facts.linkedGoalId != parent.id &&
        !m.done)
        m.goalBadge = facts.linkedGoalTitle;
    m.body = body_reading::plainLine(node);

    if (!m.note && !m.file) {
        m.subtaskDone = facts.subtaskDone;
        m.subtaskTotal = facts.subtaskTotal;
        if (m.goal) {
            // A goal in "subtasks" mode with no window and no subtasks has nothing to measure and
            // gets no bar. It does not fall through to the subtask bar either.
            const bool shown = facts.goal.hasWindow ||
                               node.goalModeOrDefault() != QLatin1String("subtasks") ||
                               facts.subtaskTotal > 0;
            if (shown) {
                m.progress = Progress::Goal;
                m.goalProgress = facts.goal;
            }
        } else if (facts.subtaskTotal > 0) {
            m.progress = Progress::Subtasks;
        }
        // Either estimate is enough for a duration. The entries keep a fixed order: duration, due
        // date, deadline.
        if (node.estimateMin || node.nextStepEstimate)
            m.dates.append({Icon::Timer, muted, node.formattedDuration(), muted, 600});
        if (node.dueDate)
            m.dates.append({Icon::Play, muted,
                            date_utils::formatRelativeDateLabel(*node.dueDate, texts.isGerman()),
                            look.dark ? QColor(0xCBD5E1) : QColor(0x475569), 400});
        if (node.deadline) {
            const QColor colour = facts.criticalDeadline ? look.danger : look.warning;
            m.dates.append({Icon::Hourglass, colour,
                            date_utils::formatRelativeDateLabel(*node.deadline, texts.isGerman()),
                            colour, 600});
        }
    }
    return m;
}
