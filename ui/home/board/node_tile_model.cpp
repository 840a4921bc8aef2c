/*
 * Turns a node record, the facts around it and the board's look into the plain values a tile is
 * painted from, so that painting has no rules left to decide. The build runs in one pass whose
 * order matters: state flags such as shownDone, paused and compact come first, and the ring,
 * border, colours, badges and footer items are chosen from them. The share of the middle between
 * child titles and preview text depends on the tile's height, so it is worked out later, from the
 * finished model. Nothing is kept between calls.
 */
#include "home/board/node_tile_model.h"

#include "app_translations.h"
#include "insights/goal_progress.h"
#include "look/kit_look.h"
#include "markdown/body_reading.h"
#include "rules/recurrence_utils.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <cmath>

namespace {

// Replaces the alpha of its own copy of the colour; an alpha the colour already had is not
// multiplied in.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

NodeTileMetaItem metaItem(NodeTileMetaItem::Kind kind, Icon icon)
{
    NodeTileMetaItem item;
    item.kind = kind;
    item.icon = icon;
    return item;
}

QString tr(const QString &key, const Translator &texts, const AppTranslations::Args &args = {})
{
    return texts(key, args);
}

// Nothing is clamped here: a fraction of 1.2 gives 120.
qint64 percent(double fraction)
{
    return qint64(std::round(fraction * 100)); // std::round rounds halves away from zero
}

} // namespace

// The order of the tests is the priority, and the first match returns. The first three are skipped
// once the tile shows as done, while selection still counts then. A tile that is both spotlight
// and critical gets the accent border, 2 wide with a glow; the same tile done and selected gets
// the accent at 1.5 without a glow.
NodeTileBorder resolveTileBorderStyle(const QColor &danger, const QColor &accent,
                                      const QColor &warning, TileBorderFacts facts)
{
    const bool shownDone = facts.shownDone;
    const bool dark = facts.dark;
    // The one rule that returns a visible glow colour; the others return a transparent one.
    if (facts.spotlight && !shownDone)
        return {accent, 2, withAlpha(accent, dark ? 0.45 : 0.35)};
    if (facts.critical && !shownDone)
        return {danger, 1.5, Qt::transparent};
    if (facts.nextStepOverripe && !shownDone)
        return {warning, 1.5, Qt::transparent};
    if (facts.selected)
        return {accent, 1.5, Qt::transparent};
    // Tested after selection, so a paused tile that is selected shows the accent border.
    if (facts.paused)
        return {dark ? withAlpha(kit_look::argb(0xFF475569), 0.6) : kit_look::argb(0xFFCBD5E1), 1.5,
                Qt::transparent};
    return {kit_look::argb(dark ? 0xFF26293C : 0xFFE2E8F0), 1, Qt::transparent};
}

// Later steps read fields set by earlier ones, so moving a block can change the result without any
// compile error: the border needs critical, paused and shownDone, and the watermark needs the
// preview. Besides its arguments the result depends on the current day, which the deadline check
// reads from the local calendar.
NodeTileModel NodeTileModel::build(const Node &node, const NodeTileFacts &facts,
                                   const NodeTileLook &look)
{
    const bool dark = look.dark;
    const Translator texts = look.texts;
    NodeTileModel m;
    m.id = node.id;
    m.title = node.title;
    m.dark = dark;
    m.done = node.status == QLatin1String("done");
    m.selected = facts.selected;
    // A tile whose completion is still animating takes the done look at once, while done keeps
    // following the record. The postponement count and the linked goal test done, so they stay in
    // the footer until the record itself changes.
    m.shownDone = m.done || facts.completing;
    // Done wins over paused, so the two are never both set and the branches below cannot disagree
    // about them.
    m.paused = node.hold && !m.shownDone;
    m.spotlight = facts.spotlight;
    m.goalTile = node.effectiveKind().toLower() == QLatin1String("goal") ||
                 node.kind.toLower() == QLatin1String("goal");
    m.facetColor = m.goalTile ? look.goalFacet : look.taskFacet;
    m.tileGrey = kit_look::argb(dark ? 0xFF94A3B8 : 0xFF64748B);
    m.labelGrey = kit_look::argb(dark ? 0xFFCBD5E1 : 0xFF475569);
    m.accent = look.accent;
    m.onPrimary = look.onPrimary;
    m.cardColor = look.card;

    const qint64 total = facts.descendantsTotal;
    const qint64 doneCount = facts.descendantsDone;
    // Guards the division for the task ring and switches several counts below to the direct
    // children.
    const bool noDescendants = total == 0;
    m.descendantsTotal = total;
    m.descendantsDone = doneCount;
    const QString mode = node.goalModeOrDefault();
    const GoalProgress progress =
        goal_progress::computeGoalProgress(node.goalCurrent, mode, node.goalTarget,
                                           {.start = node.goalStart,
                                            .end = node.goalEnd,
                                            .doneSubtasks = doneCount,
                                            .totalSubtasks = total});
    // A goal measured by subtasks has nothing to measure without descendants, so it gets no ring
    // unless its progress has a time window. In another mode the ring shows even at a total of 0.
    m.goalRing =
        m.goalTile && (progress.hasWindow || !(mode == QLatin1String("subtasks") && noDescendants));
    m.critical = facts.nextStepCritical || facts.scoreCritical;
    m.needsAttention = m.critical || facts.nextStepOverripe;

    const QString &lane = facts.lane;
    m.extraSmall = lane == QLatin1String("xs");
    m.compact = m.extraSmall || lane == QLatin1String("s") || lane == QLatin1String("small");
    m.medium = lane == QLatin1String("m") || lane == QLatin1String("medium");
    m.large = lane == QLatin1String("l") || lane == QLatin1String("large");

    // With descendants this counts the open ones among them: 7 in total and 3 done give 4. Without
    // descendant figures it falls back to the number of children.
    m.openCount = noDescendants ? facts.childCount : total - doneCount;
    m.openChildTitles = facts.openChildTitles;
    // Stays true with descendants even if no open title was given; linesFor then finds zero titles
    // and lays out no child line, but the details area remains on.
    m.childLinesWanted = noDescendants ? !facts.openChildTitles.isEmpty() : true;
    m.listsChildren = m.childLinesWanted || m.goalRing;
    m.preview = body_reading::preview(node);

    m.ringShown = m.goalTile ? m.goalRing : total > 0;
    if (m.goalTile) {
        m.ringValue = progress.progress;
        m.ringLabel = tr(QStringLiteral("goal_percent"), texts,
                         {{QStringLiteral("count"), percent(progress.progress)}});
        m.ringExpected = progress.expected;
        m.ringBehind = progress.behind;
        // A goal with an expected progress gets the pace text, comparing done with elapsed;
        // otherwise the tooltip names the progress alone.
        if (progress.expected)
            m.ringTooltip = tr(QStringLiteral("goal_pace_tooltip"), texts,
                               {{QStringLiteral("done"), percent(progress.progress)},
                                {QStringLiteral("elapsed"), percent(*progress.expected)}});
        else
            m.ringTooltip = tr(QStringLiteral("node_tile_goal_ring_tooltip"), texts,
                               {{QStringLiteral("count"), percent(progress.progress)}});
    } else {
        // For 3 of 8 the ring is filled to 0.375 and labelled 3/8; a total of 0 gives an empty
        // ring instead of a division by zero.
        m.ringValue = noDescendants ? 0 : double(doneCount) / double(total);
        m.ringLabel = QString::number(doneCount) + QLatin1Char('/') + QString::number(total);
        m.ringTooltip = tr(QStringLiteral("node_tile_subtask_ring_tooltip"), texts,
                           {{QStringLiteral("done"), doneCount}, {QStringLiteral("total"), total}});
    }

    // Used just to tell whether the node belongs to a project. An empty id counts as missing, so
    // the project name is tried next.
    QString projectRef = node.projectId.value_or(QString());
    if (projectRef.isEmpty())
        projectRef = node.project.value_or(QString());
    // The tint gives way to the done, paused and attention looks, which would otherwise compete
    // with it for the same card.
    m.projectTint = !m.shownDone && !m.paused && !m.needsAttention && !projectRef.isEmpty();
    m.projectColor = facts.projectColor;

    // The next step's estimate comes first, and a present value of 0 still wins over the node's
    // own estimate, which leaves the watermark off.
    const qint64 watermarkEstimate = facts.nextStepEstimate.value_or(node.estimateMin.value_or(0));
    // The watermark needs a middle with no preview and no open child titles, since they would
    // share the same space.
    m.watermark = !m.shownDone && !m.extraSmall && !m.hasPreview() &&
                  facts.openChildTitles.isEmpty() && watermarkEstimate > 0;
    if (m.watermark)
        m.watermarkText = date_utils::formatMinutes(watermarkEstimate);
    // Extra small tiles get no details whatever they hold. On others, content switches them on, so
    // a small tile with a preview has details while one without content has none; larger tiles
    // have them even when empty.
    if (m.extraSmall)
        m.details = false;
    else if (m.childLinesWanted || m.goalRing || m.hasPreview())
        m.details = true;
    else
        m.details = !m.compact;

    m.border = resolveTileBorderStyle(look.danger, look.accent, look.warning,
                                      {.critical = m.critical,
                                       .dark = dark,
                                       .shownDone = m.shownDone,
                                       .paused = m.paused,
                                       .selected = m.selected,
                                       .spotlight = m.spotlight,
                                       .nextStepOverripe = facts.nextStepOverripe});
    if (m.shownDone) {
        m.fill = dark ? withAlpha(kit_look::argb(0xFF10121A), 0.45)
                      : withAlpha(kit_look::argb(0xFFF8FAFC), 0.65);
        m.titleColor = kit_look::argb(dark ? 0xFF64748B : 0xFF94A3B8);
        m.secondaryColor = kit_look::argb(dark ? 0xFF475569 : 0xFFCBD5E1);
    } else if (m.paused) {
        m.fill = dark ? withAlpha(kit_look::argb(0xFF12141F), 0.55)
                      : withAlpha(kit_look::argb(0xFFF1F5F9), 0.75);
        m.titleColor = kit_look::argb(dark ? 0xFF94A3B8 : 0xFF64748B);
        m.secondaryColor = kit_look::argb(dark ? 0xFF64748B : 0xFF94A3B8);
    } else {
        m.fill = dark ? withAlpha(kit_look::argb(0xFF141622), 0.78) : withAlpha(Qt::white, 0.88);
        m.titleColor = kit_look::argb(dark ? 0xFFF8FAFC : 0xFF0F172A);
        m.secondaryColor = kit_look::argb(dark ? 0xFF94A3B8 : 0xFF64748B);
    }
    // Runs after the three state fills because it overrides them; a selected done or paused tile
    // keeps its muted text colours on the stronger fill.
    if (m.selected)
        m.fill = dark ? withAlpha(kit_look::argb(0xFF1B1E2E), 0.9) : withAlpha(Qt::white, 0.98);

    // Same precedence as the fills: a goal shows its flag only while it is neither done nor
    // paused.
    if (m.shownDone) {
        m.toggleIcon = Icon::CheckCircle;
        m.toggleColor = look.success;
    } else if (m.paused) {
        m.toggleIcon = Icon::PauseCircle;
        m.toggleColor = m.tileGrey;
    } else if (m.goalTile) {
        m.toggleIcon = Icon::FlagFilled;
        m.toggleColor = m.facetColor;
    } else {
        m.toggleIcon = Icon::Circle;
        m.toggleColor = kit_look::argb(dark ? 0xFF717791 : 0xFF94A3B8);
    }

    if (m.paused)
        m.badges.append(
            {NodeTileBadge::Kind::Paused, tr(QStringLiteral("node_tile_paused"), texts)});
    // The node's own estimate comes first here, the reverse of the order used for the watermark
    // and the footer. The limit is exclusive: 240 gives no badge, 241 does.
    const std::optional<qint64> breakDownEstimate =
        node.estimateMin ? node.estimateMin : node.nextStepEstimate;
    if (breakDownEstimate && *breakDownEstimate > 240 && !m.shownDone && !m.compact)
        m.badges.append(
            {NodeTileBadge::Kind::BreakDown, tr(QStringLiteral("node_tile_breakdown"), texts)});

    // Identity row.
    m.projectName = facts.projectName.value_or(node.project.value_or(QString()));
    // The folder name is a fallback and stays empty whenever a project name is shown.
    if (m.projectName.isEmpty())
        m.areaName = node.area.value_or(QString());
    m.areaColor = look.textMuted;
    m.stars = node.stars;
    m.starColor = look.warning;
    if (m.stars > 0)
        m.starsTooltip = tr(QStringLiteral("node_tile_priority"), texts);

    // Metadata.
    const QColor grey = m.tileGrey;
    // The estimate of the next step is preferred; the node's own stands in for it.
    const std::optional<qint64> step =
        facts.nextStepEstimate ? facts.nextStepEstimate : node.estimateMin;
    const qint64 totalEstimate = facts.totalEstimate;
    // Two figures appear only if they differ: a step of 30 in a total of 90 shows both, while 30
    // in 30 falls to the branch below and shows one. Extra small tiles drop the total from the row
    // but keep it in the tooltip.
    if (step && totalEstimate > 0 && totalEstimate != *step) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::Estimate, Icon::Timer);
        item.text = date_utils::formatMinutes(*step);
        if (!m.extraSmall)
            item.secondText = QStringLiteral(" /") + date_utils::formatMinutes(totalEstimate);
        item.iconColor = item.textColor = grey;
        item.weight = 600;
        item.tooltip =
            tr(QStringLiteral("node_tile_next_tot"), texts,
               {{QStringLiteral("next_str"), date_utils::formatMinutes(*step)},
                {QStringLiteral("total_str"), date_utils::formatMinutes(totalEstimate)}});
        // Must come after the text, colours and tooltip are set, because append copies the item.
        m.metadata.append(item);
    } else if (const qint64 value = step.value_or(totalEstimate); value > 0) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::Estimate, Icon::Timer);
        item.text = date_utils::formatMinutes(value);
        item.iconColor = item.textColor = grey;
        item.weight = 600;
        m.metadata.append(item);
    }
    // An extra small tile shows the icon alone, and the tooltip carries the label.
    if (node.recurrenceFreq && !node.recurrenceFreq->isEmpty()) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::Recurrence, Icon::RepeatSquare);
        const QString label = recurrence_utils::recurrenceLabel(node, texts.isGerman());
        if (!m.extraSmall)
            item.text = label;
        item.iconColor = item.textColor = grey;
        item.weight = 500;
        item.tooltip = label;
        m.metadata.append(item);
    }
    if (node.dueDate) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::WorkDay, Icon::LockClock);
        const bool notStartable = node.isNotStartable();
        const bool deferred = !m.done && node.deferCount > 0;
        // A node that can be started swaps the clock icon for the postponement arrows. A done node
        // passes a count of 0 to them, even if its record was postponed.
        if (!notStartable) {
            item.icon = Icon::None;
            item.deferArrows = true;
            item.deferCount = deferred ? node.deferCount : 0;
        }
        item.text = date_utils::formatRelativeDateLabel(*node.dueDate, texts.isGerman());
        item.iconColor = grey;
        item.textColor = m.labelGrey;
        item.weight = 500;
        const QString base = tr(notStartable ? QStringLiteral("node_tile_cannot_start_before_date")
                                             : QStringLiteral("node_tile_scheduled_work"),
                                texts);
        // For a postponed node the base sentence is itself an argument of the longer one, so both
        // tooltips keep the same wording for the date.
        item.tooltip =
            deferred
                ? tr(QStringLiteral("node_tile_date_deferred"), texts,
                     {{QStringLiteral("date"), base}, {QStringLiteral("count"), node.deferCount}})
                : base;
        m.metadata.append(item);
    }
    if (node.deadline) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::Deadline, Icon::HourglassCurved);
        // Compares calendar days, not times: a deadline earlier today is not overdue yet, though
        // isCriticalDeadline may still make it urgent.
        const bool overdue = local_calendar::dateOf(*node.deadline) < local_calendar::today();
        const bool urgent = overdue || node.isCriticalDeadline();
        item.text = date_utils::formatRelativeDateLabel(*node.deadline, texts.isGerman());
        item.iconColor = item.textColor = urgent ? look.danger : look.warning;
        item.weight = urgent ? 700 : 600;
        item.tooltip = tr(QStringLiteral("node_tile_due_deadline"), texts);
        m.metadata.append(item);
    }
    // A goal shows no link to another goal. This looks at the stored kind and the first facet
    // rather than at goalTile.
    const bool goalItself =
        node.kind == QLatin1String("goal") ||
        (!node.facets.isEmpty() && node.facets.first() == QLatin1String("goal"));
    if (!goalItself && facts.linkedGoalTitle && !m.done) {
        // No colours or weight are set, since the footer hands this kind to the shared goal badge,
        // which paints itself.
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::LinkedGoal, Icon::FlagFilled);
        item.text = *facts.linkedGoalTitle;
        m.metadata.append(item);
    }
    if (facts.commentCount > 0) {
        NodeTileMetaItem item = metaItem(NodeTileMetaItem::Kind::Comments, Icon::Chat);
        item.text = QString::number(facts.commentCount);
        item.iconColor = grey;
        item.textColor = m.labelGrey;
        item.weight = 600;
        m.metadata.append(item);
    }

    // With a ring the count is 0, which leaves both the button's badge and its tooltip out.
    m.zoomCount = m.ringShown ? 0 : m.openCount;
    if (m.zoomCount >= 1)
        m.zoomTooltip = tr(QStringLiteral("node_tile_open_subtasks"), texts,
                           {{QStringLiteral("count"), m.zoomCount}});
    return m;
}

// Child lines are served first and the preview gets what is left. With no badges, a tile that is
// not compact and a middle of 80, three titles take 45 and leave room for 2 preview lines. Six
// titles would need 90 of the 74 available, so 4 are shown with an ellipsis; they use 73 and leave
// no preview line.
NodeTileLines NodeTileModel::linesFor(qreal middleHeight) const
{
    NodeTileLines lines;
    if (!details)
        return lines;
    // The badge row's share of the height, taken off before anything else; b is a margin kept free
    // in both calculations.
    const qreal a = badges.isEmpty() ? 0 : 21;
    const qreal b = compact ? 4 : 6;
    const qreal m = middleHeight;
    const int n = int(openChildTitles.size());
    if (listsChildren && n >= 1) {
        if (n * 15 <= m - a - b) {
            lines.childLines = n;
        } else {
            // The 13 for the ellipsis is taken off before dividing. In a very low middle the
            // quotient turns negative and is clamped to 0, leaving the ellipsis alone.
            lines.childLines = std::clamp(int(std::floor((m - a - b - 13) / 15)), 0, n);
            lines.ellipsis = true;
        }
    }
    qreal used = a;
    if (lines.childLines > 0 || lines.ellipsis)
        used = a + 15 * lines.childLines + (lines.ellipsis ? 13 : 0);
    // The lower clamp covers a middle that is already used up; 8 lines is the most, however tall
    // the tile is.
    const int previewLines = std::clamp(int(std::floor((m - used - b) / 13.75)), 0, 8);
    if (hasPreview())
        lines.previewLines = previewLines;
    return lines;
}
