/*
 * Decides what the effort menu offers, checks typed minutes and makes the changed copy. An
 * estimate of zero is treated like an unset one: neither brings a note, custom text or a remove
 * entry.
 */
#include "detail/detail_effort_model.h"

#include "time/date_utils.h"
#include "time/domain_clock.h"

const QList<qint64> &DetailEffortModel::presets()
{
    static const QList<qint64> all{15, 30, 45, 60, 90, 120, 180, 240};
    return all;
}

DetailEffortModel::Menu DetailEffortModel::menuFor(const Node &node, bool hasChildren,
                                                   const Translator &texts)
{
    const qint64 effort = node.estimateMin.value_or(0);
    Menu menu;
    if (effort > 0 && hasChildren)
        menu.note = texts(QStringLiteral("detail_effort_value_effort_node_alone"));
    for (qint64 minutes : presets())
        menu.presets.append(
            {minutes, date_utils::formatMinutes(minutes), node.estimateMin == minutes});
    // An effort of 50 is no preset, so it becomes the custom text; 45 marks its preset and leaves
    // the custom text empty.
    if (effort > 0 && !presets().contains(effort))
        menu.customText = QString::number(effort);
    menu.noneEntry = effort > 0;
    return menu;
}

std::optional<qint64> DetailEffortModel::parseCustom(const QString &text)
{
    bool ok = false;
    // Blank text, 1.5 and 2h fail the conversion; 0 and negative numbers fail the range check.
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    // The bound keeps a long number from overflowing the sums made of efforts.
    if (!ok || minutes < 1 || minutes > maxCustom)
        return std::nullopt;
    return minutes;
}

Node DetailEffortModel::withEffort(const Node &node, qint64 minutes)
{
    // Zero unsets the estimate instead of being stored.
    if (minutes == 0)
        return node.copyWith({.updatedAt = DomainClock::now(), .unsetEstimateMin = true});
    return node.copyWith({.estimateMin = minutes, .updatedAt = DomainClock::now()});
}
