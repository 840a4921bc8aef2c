#pragma once

#include "insights/outlook_item.h"

// A deadline item that does not fit into the capacity left before its deadline's day.
struct OutlookRisk
{
    OutlookItem item = {};
    qint64 minutesNeeded = 0;
    qint64 minutesAvailable = 0; // never negative
};
