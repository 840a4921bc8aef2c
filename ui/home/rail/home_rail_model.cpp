/*
 * Works out what the rail and the section header show, from plain values and without widgets. In
 * the rail the section is looked at first and the view mode only decides when no section claims
 * the place, so exactly one entry is active. The header model derives its toggles, counts and
 * tooltips from one set of facts.
 */
#include "home/rail/home_rail_model.h"

#include "app_translations.h"

#include <algorithm>

HomeRailModel HomeRailModel::of(const QString &section, const QString &viewMode, bool isAdmin,
                                bool notesEnabled, bool dark)
{
    HomeRailModel model;
    model.showsNotes = notesEnabled;
    model.showsAdmin = isAdmin;
    // A section the user may not see can't be active: "notes" with notes disabled falls through to
    // the list or the board.
    model.adminActive = isAdmin && section == QLatin1String("admin");
    model.notesActive = notesEnabled && section == QLatin1String("notes");
    model.insightsActive = section == QLatin1String("velocity");
    const bool other = model.adminActive || model.notesActive || model.insightsActive;
    model.listActive = !other && viewMode == QLatin1String("list");
    // The board takes whatever is left, including an empty or unknown view mode.
    model.boardActive = !other && !model.listActive;
    // Icon and label name the mode a tap leads to, not the present one.
    model.themeIcon = dark ? Icon::LightMode : Icon::DarkMode;
    model.themeLabelKey =
        dark ? QStringLiteral("menu_light_mode") : QStringLiteral("menu_dark_mode");
    return model;
}

HomeSectionHeaderModel HomeSectionHeaderModel::of(const Facts &facts)
{
    HomeSectionHeaderModel model;
    model.list = facts.viewMode == QLatin1String("list");
    model.showsCapacity = !model.list && facts.outlineEnabled;
    model.capacityActive = facts.outlineShown;
    if (facts.outlineShown)
        model.capacityCount = facts.fittingCount;
    // A negative remainder counts as none. 135 minutes become 2 hours and 15 minutes.
    const int minutes = std::max(0, facts.remainingMinutes);
    model.capacityTooltip = facts.outlineEnabled && facts.outlineShown
                                ? facts.texts(QStringLiteral("home_capacity_outline_on"),
                                              {{QStringLiteral("count"), facts.fittingCount},
                                               {QStringLiteral("hours"), minutes / 60},
                                               {QStringLiteral("minutes"), minutes % 60}})
                                : facts.texts(QStringLiteral("home_capacity_outline_off"));
    model.completedActive = facts.showCompleted;
    model.completedCount = facts.completedCount;
    model.completedTooltip = facts.showCompleted
                                 ? facts.texts(QStringLiteral("home_hide_completed"))
                                 : facts.texts(QStringLiteral("home_show_completed"),
                                               {{QStringLiteral("count"), facts.completedCount}});
    return model;
}
