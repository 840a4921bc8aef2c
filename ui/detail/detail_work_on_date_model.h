#pragma once

#include "dates/date_picker.h"
#include "records/node.h"

#include <QString>

// What the work-on date editor shows of a node and the copies its actions hand on; the date
// picked and the cleared date are the panel's own copies.
class DetailWorkOnDateModel
{
public:
    struct Parts
    {
        bool hasDate = false; // the chip in the accent colour, with its clear cross
        QString chipText;     // "5.3.2026", or "Not set"
        bool showSwitch = false;
        bool fixedStart = false;
        QString switchLabel;
        QString switchTooltip;
        bool showPostpone = false;
        QString postponeLabel;
        QString deferredText; // empty for a node never postponed

        bool operator==(const Parts &) const = default;
    };

    static Parts partsFor(const Node &node, bool showPostpone, const Translator &texts);

    static Node withFixedStart(const Node &node, bool on);
    // The chip's picker: the panel's range, opening on the stored day or today.
    static DatePickRequest pickRequest(const Node &node, const QDate &today,
                                       const Translator &texts);
};
