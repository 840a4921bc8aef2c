#pragma once

class AppState;
class QWidget;

namespace help_gallery {

// The help window over the board, at its hub or its documentation page.
QWidget *helpHub(AppState &state, bool dark);
QWidget *helpDocs(AppState &state, bool dark);
// The feedback board in the web view while its page loads.
QWidget *webViewLoading(AppState &state, bool dark);
// An announcement with picture and link, and a plain one.
QWidget *announcementRich(AppState &state, bool dark);
QWidget *announcementPlain(AppState &state, bool dark);

} // namespace help_gallery
