#include "shell/window_placement.h"

#include "preferences/preferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace window_placement {

namespace {

const QString placementKeyX = QStringLiteral("window_x");
const QString placementKeyY = QStringLiteral("window_y");
const QString placementKeyWidth = QStringLiteral("window_width");
const QString placementKeyHeight = QStringLiteral("window_height");
const QString placementKeyMaximized = QStringLiteral("window_maximized");

} // namespace

std::optional<Placement> read(const Preferences &prefs)
{
    const std::optional<int> x = prefs.getInt(placementKeyX);
    const std::optional<int> y = prefs.getInt(placementKeyY);
    const std::optional<int> width = prefs.getInt(placementKeyWidth);
    const std::optional<int> height = prefs.getInt(placementKeyHeight);
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return Placement{QRect(*x, *y, *width, *height),
                     prefs.getBool(placementKeyMaximized).value_or(false)};
}

void write(Preferences &prefs, const Placement &placement)
{
    prefs.setInt(placementKeyX, placement.geometry.x());
    prefs.setInt(placementKeyY, placement.geometry.y());
    prefs.setInt(placementKeyWidth, placement.geometry.width());
    prefs.setInt(placementKeyHeight, placement.geometry.height());
    prefs.setBool(placementKeyMaximized, placement.maximized);
}

QRect fitToScreens(const QRect &stored, const QList<QRect> &screens, const QRect &primary)
{
    for (const QRect &area : screens) {
        const QRect seen = area.intersected(stored);
        if (seen.width() >= std::min(stored.width(), minVisible) &&
            seen.height() >= std::min(stored.height(), minVisible))
            return QRect(stored.topLeft(), stored.size().boundedTo(area.size()));
    }
    // A screen that was unplugged, or a resolution that shrank, leaves it where nobody sees it.
    if (primary.isEmpty())
        return stored;
    QRect centred(QPoint(), stored.size().boundedTo(primary.size()));
    centred.moveCenter(primary.center());
    return centred;
}

bool restore(QWidget &window, const Preferences &prefs)
{
    const std::optional<Placement> stored = read(prefs);
    if (!stored)
        return false;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    window.setGeometry(
        fitToScreens(stored->geometry, areas, primary ? primary->availableGeometry() : QRect()));
    return stored->maximized;
}

void save(const QWidget &window, Preferences &prefs)
{
    const bool maximized = window.isMaximized();
    // A maximised window remembers where it stood before, so it can go back there.
    const QRect normal =
        maximized || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    if (!normal.isValid())
        return;
    write(prefs, {normal, maximized});
}

} // namespace window_placement
