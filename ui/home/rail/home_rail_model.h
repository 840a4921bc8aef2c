#pragma once

#include "icons/icon.h"
#include "translator.h"

#include <QString>

#include <optional>

// Which rail buttons show and which is lit, from the chosen section (not the shown one).
struct HomeRailModel
{
    bool showsNotes = false;
    bool showsAdmin = false;
    bool boardActive = false;
    bool listActive = false;
    bool notesActive = false;
    bool insightsActive = false;
    bool adminActive = false;
    // The theme button offers the other mode.
    Icon themeIcon = Icon::DarkMode;
    QString themeLabelKey;

    static HomeRailModel of(const QString &section, const QString &viewMode, bool isAdmin,
                            bool notesEnabled, bool dark);
};

// The board header's toggles in grid mode: the day's capacity and the completed tasks.
struct HomeSectionHeaderModel
{
    bool list = false;
    bool showsCapacity = false;
    bool capacityActive = false;
    std::optional<int> capacityCount;
    QString capacityTooltip;
    bool completedActive = false;
    int completedCount = 0;
    QString completedTooltip;

    struct Facts
    {
        QString viewMode = QStringLiteral("canvas");
        bool showCompleted = false;
        Translator texts;
        bool outlineEnabled = false;
        bool outlineShown = false;
        int fittingCount = 0;
        int remainingMinutes = 0;
        int completedCount = 0;
    };
    static HomeSectionHeaderModel of(const Facts &facts);
    friend bool operator==(const HomeSectionHeaderModel &,
                           const HomeSectionHeaderModel &) = default;
};
