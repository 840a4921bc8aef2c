#pragma once

#include "insights/outlook_risk.h"

#include <QDate>
#include <QList>

#include <optional>

// Whether the open work fits the coming working days, and which deadlines are at risk.
struct Outlook
{
    qint64 openMinutes = 0;
    qint64 openTasks = 0;
    std::optional<qint64> daysNeeded =
        {};                              // working days until covered; absent when not within reach
    std::optional<QDate> coveredOn = {}; // the day the capacity first covers the open minutes
    QList<OutlookRisk> risks = {};       // in deadline order
    // Items whose deadline day lies before today, in deadline order: no capacity can save them
    // any more, so they are no risks, and they take nothing from the later items.
    QList<OutlookItem> overdue = {};
};
