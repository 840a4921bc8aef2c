#pragma once

#include <QString>

// One completed task counted on its completion day.
struct ThroughputTask
{
    QString title = {};
    qint64 minutes = 0;     // the estimate; 30 when defaulted; else 0
    bool defaulted = false; // an unestimated root task without children was assumed 30 minutes
};
