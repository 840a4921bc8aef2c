#pragma once

#include "records/node.h"

#include <QList>
#include <QString>

namespace recurrence_utils {

// "Täglich" / "Daily" ... for an interval of 1 (or less), "Alle 2 Wochen" / "Every 2 weeks"
// for more; empty without a known frequency ("daily", "weekly", "monthly", "yearly", exact case).
QString recurrenceLabel(const Node &node, bool isGerman);

// Whether a parent, grandparent, ... (up to 50 levels) recurs. Stops at a missing parent.
bool hasRecurringAncestor(const Node &node, const QList<Node> &nodes);

} // namespace recurrence_utils
