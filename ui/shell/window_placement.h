#pragma once

#include <QList>
#include <QRect>

#include <optional>

class Preferences;
class QWidget;

// Where the main window stands between runs: its normal geometry (the window's inner area in
// screen pixels, as before a maximisation) and whether it was maximised. Kept with the device's
// own preferences, never with the user's synced settings: screens belong to a machine.
namespace window_placement {

struct Placement
{
    QRect geometry;
    bool maximized = false;
    bool operator==(const Placement &) const = default;
};

// So much of the window must lie on one screen to count as on it (enough to grab it).
inline constexpr int minVisible = 100;

// The stored placement; none when nothing usable is stored.
std::optional<Placement> read(const Preferences &prefs);
void write(Preferences &prefs, const Placement &placement);

// The geometry to use on screens with these available areas: the stored one, no larger than
// its screen, while enough of it lies on a screen; else its size (no larger than the primary
// screen) centred on the primary screen.
QRect fitToScreens(const QRect &stored, const QList<QRect> &screens, const QRect &primary);

// Gives the window its stored geometry before it is shown; true when it should show maximised.
bool restore(QWidget &window, const Preferences &prefs);
// Records the window's normal geometry and maximised state.
void save(const QWidget &window, Preferences &prefs);

} // namespace window_placement
