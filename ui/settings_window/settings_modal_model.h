#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <optional>

// What the settings window's sidebar shows of the state: the modules switched on and the counts
// its badges carry.
struct SettingsSidebarFacts
{
    bool enableEmail = true;
    bool enableCalendar = true;
    // Projects of the active workspace.
    int projectCount = 0;
    // Mail accounts of every workspace.
    int emailAccountCount = 0;
    bool hasM365Connection = false;
    // CalDAV accounts, the Microsoft 365 connection and the Google connections.
    int connectedCalendarCount = 0;
};

// One row of the sidebar: an entry that opens its section, or the integrations heading.
struct SettingsSidebarEntry
{
    QString key; // empty for the heading
    Icon icon = Icon::None;
    QString labelKey;
    std::optional<int> badge;

    bool isHeading() const { return key.isEmpty(); }
    bool operator==(const SettingsSidebarEntry &) const = default;
};

// The settings window's rules without widgets: which section a key shows, the card's size in a
// window, the sidebar's rows and the window's accent.
namespace settings_modal_model {

inline constexpr int maxCardWidth = 860;
inline constexpr int maxCardHeight = 720;
inline constexpr int sidebarWidth = 220;
// The sidebar at a text scale: wider as its labels grow, so the bold label of the selected entry
// still fits at the largest scale; never narrower than at 100 %.
int sidebarWidthAt(qreal textScale);

// The section a key shows: one of the known keys, else "account".
QString contentKeyFor(const QString &key);
// The card's size in a window of that size: a 16 px margin around it above 660 × 500, else the
// window's full width (height), never more than 860 × 720.
QSize cardSize(QSize window);
QList<SettingsSidebarEntry> sidebarEntries(const SettingsSidebarFacts &facts);
// The primary colour; in the monochrome preset a fixed near-white (dark) or near-black (light).
QColor accentFor(QRgb primary, bool grayscale, bool dark);

} // namespace settings_modal_model
