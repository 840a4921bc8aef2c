/*
 * Turns a node into the texts and flags the work-on editor shows, and makes the fixed-start copy
 * and the date picker's request. The functions keep no state and leave the node they are given
 * unchanged.
 */
#include "detail/detail_work_on_date_model.h"

#include "app_translations.h"
#include "detail/detail_sidebar_model.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

// The editor compares the result with the one before to decide whether to redraw, so anything new
// it shows from the node must become a field of Parts.
DetailWorkOnDateModel::Parts DetailWorkOnDateModel::partsFor(const Node &node, bool showPostpone,
                                                             const Translator &texts)
{
    const QString language = texts.languageCode();
    Parts parts;
    parts.hasDate = node.dueDate.has_value();
    parts.chipText = parts.hasDate ? date_utils::formatDayMonthYear(*node.dueDate)
                                   : texts(QStringLiteral("create_node_set"));
    // Without a date neither the switch nor the postpone button shows. The fixed start is still
    // copied from the node: one with hardStart set but no date gives fixedStart true and
    // showSwitch false.
    parts.showSwitch = parts.hasDate;
    parts.fixedStart = node.hardStart;
    parts.switchLabel = AppTranslations::get(QStringLiteral("hard_start_chip"), language);
    parts.switchTooltip = AppTranslations::get(node.hardStart ? QStringLiteral("hard_start_on")
                                                              : QStringLiteral("hard_start_off"),
                                               language);
    parts.showPostpone = parts.hasDate && showPostpone;
    parts.postponeLabel = texts(QStringLiteral("detail_work_on_date_postpone"));
    // A count of 3 puts 3 into the text; a count of 0 leaves it empty, and the editor hides the
    // line.
    if (node.deferCount > 0)
        parts.deferredText =
            texts(QStringLiteral("deferred_count"), {{QStringLiteral("count"), node.deferCount}});
    return parts;
}

Node DetailWorkOnDateModel::withFixedStart(const Node &node, bool on)
{
    // The change time is stamped in the same copy, so the switch never changes without a new
    // updatedAt.
    return node.copyWith({.hardStart = on, .updatedAt = DomainClock::now()});
}

DatePickRequest DetailWorkOnDateModel::pickRequest(const Node &node, const QDate &today,
                                                   const Translator &texts)
{
    return DetailSidebarModel::workOnRequest(
        today, texts, node.dueDate ? local_calendar::dateOf(*node.dueDate) : today);
}
