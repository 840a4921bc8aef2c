#pragma once

#include "records/node.h"
#include "translator.h"

#include <QList>
#include <QString>

#include <optional>

// The reminder editor's pills and the copy each hands on. A reminder counts days before the
// deadline; none means no reminder, which is not the same as 0 (on the day).
class DetailReminderModel
{
public:
    struct Pill
    {
        std::optional<int> days;
        QString label;
        bool selected = false;

        bool operator==(const Pill &) const = default;
    };
    struct Parts
    {
        QList<Pill> pills;
        // Reminder mails are off: the choice is stored all the same.
        QString disabledHint;

        bool operator==(const Parts &) const = default;
    };

    // None, then 0, 1, 2 and 7 days before.
    static const QList<std::optional<int>> &choices();
    static Parts partsFor(const Node &node, bool emailReminders, const Translator &texts);
    static Node withReminder(const Node &node, std::optional<int> days);
};
