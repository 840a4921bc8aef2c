/*
 * Decides the window's entries, sizes and accent from plain values, without touching a widget or
 * store. An entry's key goes from sidebarEntries to the sidebar and, once chosen, through
 * contentKeyFor, which names the section to build.
 */
#include "settings_window/settings_modal_model.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace settings_modal_model {

QString contentKeyFor(const QString &key)
{
    // The account key is missing here because the fallback returns it anyway. A new sidebar entry
    // needs its key in this list, or choosing it shows the account section.
    static const QStringList known{QStringLiteral("general"),  QStringLiteral("features"),
                                   QStringLiteral("design"),   QStringLiteral("workspaces"),
                                   QStringLiteral("projects"), QStringLiteral("email"),
                                   QStringLiteral("calendars")};
    return known.contains(key) ? key : QStringLiteral("account");
}

QSize cardSize(QSize window)
{
    const int w = window.width();
    const int h = window.height();
    // Above 660 the card keeps 16 pixels free on each side, else it takes the full width: 700
    // gives 668 and 660 gives 660, both capped by maxCardWidth.
    const int width = w > 660 ? std::min(w - 32, maxCardWidth) : std::min(maxCardWidth, w);
    const int height = h > 500 ? std::min(h - 32, maxCardHeight) : std::min(maxCardHeight, h);
    return {std::max(0, width), std::max(0, height)};
}

QList<SettingsSidebarEntry> sidebarEntries(const SettingsSidebarFacts &facts)
{
    const auto countOrNone = [](int count) {
        return count >= 1 ? std::optional<int>(count) : std::nullopt;
    };
    QList<SettingsSidebarEntry> entries{
        {QStringLiteral("general"), Icon::Settings, QStringLiteral("settings_general"), {}},
        {QStringLiteral("features"), Icon::GridView, QStringLiteral("settings_features"), {}},
        {QStringLiteral("design"), Icon::Palette, QStringLiteral("settings_design_colors"), {}},
        {QStringLiteral("workspaces"),
         Icon::Workspaces,
         QStringLiteral("pro_usage_workspaces"),
         {}},
        {QStringLiteral("projects"), Icon::FolderSpecial, QStringLiteral("pro_usage_projects"),
         countOrNone(facts.projectCount)},
        {QStringLiteral("account"), Icon::Person, QStringLiteral("settings_account_profile"), {}}};
    // The heading has an empty key and appears only if at least one entry follows it.
    if (facts.enableEmail || facts.enableCalendar)
        entries.append({QString(), Icon::None, QStringLiteral("settings_integrations"), {}});
    // Two mail accounts and an M365 connection give a badge of 3.
    if (facts.enableEmail)
        entries.append({QStringLiteral("email"), Icon::MarkUnread,
                        QStringLiteral("settings_email_accounts"),
                        countOrNone(facts.emailAccountCount + (facts.hasM365Connection ? 1 : 0))});
    if (facts.enableCalendar)
        entries.append({QStringLiteral("calendars"), Icon::Calendar,
                        QStringLiteral("settings_calendars"),
                        countOrNone(facts.connectedCalendarCount)});
    return entries;
}

QColor accentFor(QRgb primary, bool grayscale, bool dark)
{
    // In grayscale the primary colour is ignored and the accent contrasts with the mode.
    if (grayscale)
        return QColor::fromRgba(dark ? 0xFFE2E8F0 : 0xFF1E293B);
    return QColor::fromRgba(primary);
}

int sidebarWidthAt(qreal textScale)
{
    // A scale below 1 keeps the base width, while 1.5 widens it by half.
    return int(std::lround(sidebarWidth * std::max<qreal>(1, textScale)));
}

} // namespace settings_modal_model
