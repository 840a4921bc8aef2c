#pragma once

class AppState;
class QWidget;

namespace zoom_gallery {

// The zoom window's grouped cards: two groups, the ungrouped card, an empty pending group and
// the new-group area.
QWidget *groupedCards(AppState &state, bool dark);
// The same children in the type columns.
QWidget *typeColumns(AppState &state, bool dark);
// One tile of every kind and state.
QWidget *tiles(AppState &state, bool dark);

} // namespace zoom_gallery
