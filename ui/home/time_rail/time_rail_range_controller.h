#pragma once

#include "translator.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The choices of the rail's range window: which option the stored range marks, the custom
// hours still being picked, and each pick stored at once. Hours are whole local hours; a start
// of 0..23 and an end of 1..24.
class TimeRailRangeController
{
public:
    // What the window reads of the state at each change.
    struct Facts
    {
        int workStartHour = 8;
        int workEndHour = 18;
        int railStartHour = 0;
        int railEndHour = 24;
        // Empty without a workspace or with a nameless one.
        QString workspaceName;
        Translator texts;
    };
    // Stores the range (the state clamps it again).
    using Store = std::function<void(int start, int end)>;

    explicit TimeRailRangeController(Store store);

    void setFacts(const Facts &facts) { _facts = facts; }
    const Facts &facts() const { return _facts; }

    int shownStart() const { return _pendingStart.value_or(_facts.railStartHour); }
    int shownEnd() const { return _pendingEnd.value_or(_facts.railEndHour); }
    // Judged on the stored range, not on the hours being picked.
    bool fullDaySelected() const;
    bool workHoursSelected() const;
    bool customSelected() const { return !fullDaySelected() && !workHoursSelected(); }

    QString subtitle() const;
    // "08:00 – 18:00".
    QString workHoursText() const;
    // The custom option's hour count, only while it is the marked option.
    std::optional<QString> spanText() const;
    // "07:00".
    static QString hourItem(int hour);
    // The hours of the start list (0..23) and of the end list (1..24).
    static QList<int> startHours();
    static QList<int> endHours();

    void chooseFullDay();
    void chooseWorkHours();
    // A start at or after the shown end pushes the end to the next hour, and an end at or
    // before the shown start pulls the start back, so the range is never stored reversed.
    void chooseStart(std::optional<int> hour);
    void chooseEnd(std::optional<int> hour);

private:
    Store _store;
    Facts _facts;
    std::optional<int> _pendingStart;
    std::optional<int> _pendingEnd;
};
