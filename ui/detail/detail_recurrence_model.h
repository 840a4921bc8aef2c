#pragma once

#include "dates/date_picker.h"
#include "records/node.h"

#include <QList>
#include <QString>

// The recurrence editor of a node: what it shows and the copy each action hands on. Interval,
// anchor and end stay stored when the frequency changes, so switching back restores them.
class DetailRecurrenceModel
{
public:
    static constexpr qint64 maxInterval = 99;
    static constexpr int endDaysAhead = 3650;
    static constexpr int endDefaultDaysAhead = 365;

    struct Frequency
    {
        QString value; // empty: one-off
        QString label;
        bool selected = false;

        bool operator==(const Frequency &) const = default;
    };
    struct Parts
    {
        QString ancestorNote; // a recurring parent repeats this node with it
        QList<Frequency> frequencies;
        bool recurring = false;
        QString everyLabel;
        qint64 interval = 1; // as shown: at least 1
        QString ruleLabel;
        QString fixedLabel;
        QString completionLabel;
        bool afterCompletion = false;
        QString endsLabel;
        bool hasEnd = false;
        QString endText; // "5.3.2026", or "No end"

        bool operator==(const Parts &) const = default;
    };

    static Parts partsFor(const Node &node, bool recurringAncestor, const Translator &texts);
    static qint64 shownInterval(const Node &node);

    // An empty frequency makes the node one-off and drops the end.
    static Node withFrequency(const Node &node, const QString &frequency);
    // One step down (-1) or up (+1) from the shown interval, kept within 1..99.
    static Node withIntervalStep(const Node &node, int step);
    static Node withAnchor(const Node &node, const QString &anchor);
    static Node withEnd(const Node &node, const QDate &day);
    static Node withoutEnd(const Node &node);
    // From today to ten years ahead, opening on the end or a year ahead.
    static DatePickRequest endRequest(const Node &node, const QDate &today,
                                      const Translator &texts);
};
