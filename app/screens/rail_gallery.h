#pragma once

class AppState;
class QString;
class QWidget;

namespace rail_gallery {

// The board area of a planner's Wednesday with the time rail over it: the work band, a cluster
// of four overlapping meetings (one drawn as the bar), a tentative one, the now line, and the
// calendars syncing.
QWidget *rail(AppState &state, bool dark);
// The range window over that page with "full", "work" or "custom" marked.
QWidget *range(AppState &state, bool dark, const QString &marked);

} // namespace rail_gallery
