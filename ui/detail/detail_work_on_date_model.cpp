#include "detail/detail_work_on_date_model.h"

#include "app_translations.h"
#include "detail/detail_sidebar_model.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

DetailWorkOnDateModel::Parts DetailWorkOnDateModel::partsFor(const Node &node, bool showPostpone,
                                                             bool german)
{
    const QString language = german ? QStringLiteral("de") : QStringLiteral("en");
    Parts parts;
    parts.hasDate = node.dueDate.has_value();
    parts.chipText = parts.hasDate ? date_utils::formatDayMonthYear(*node.dueDate)
                                   : AppTranslations::t(QStringLiteral("create_node_set"), german);
    parts.showSwitch = parts.hasDate;
    parts.fixedStart = node.hardStart;
    parts.switchLabel = AppTranslations::get(QStringLiteral("hard_start_chip"), language);
    parts.switchTooltip = AppTranslations::get(node.hardStart ? QStringLiteral("hard_start_on")
                                                              : QStringLiteral("hard_start_off"),
                                               language);
    parts.showPostpone = parts.hasDate && showPostpone;
    parts.postponeLabel =
        AppTranslations::t(QStringLiteral("detail_work_on_date_postpone"), german);
    if (node.deferCount > 0)
        parts.deferredText = AppTranslations::t(QStringLiteral("deferred_count"), german,
                                                {{QStringLiteral("count"), node.deferCount}});
    return parts;
}

Node DetailWorkOnDateModel::withFixedStart(const Node &node, bool on)
{
    return node.copyWith({.hardStart = on, .updatedAt = DomainClock::now()});
}

DatePickRequest DetailWorkOnDateModel::pickRequest(const Node &node, const QDate &today,
                                                   bool german)
{
    return DetailSidebarModel::workOnRequest(
        today, german, node.dueDate ? local_calendar::dateOf(*node.dueDate) : today);
}
