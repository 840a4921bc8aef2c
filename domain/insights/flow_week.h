#pragma once

#include <QDate>

// Tasks that came in and went out in one week.
struct FlowWeek
{
    QDate weekStart = {}; // the local date of the Monday
    qint64 created = 0;
    qint64 completed = 0;
};
