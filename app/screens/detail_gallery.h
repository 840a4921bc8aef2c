#pragma once

class AppState;
struct DetailStores;
class FileAddresses;
class QString;
class QWidget;

namespace detail_gallery {

// The panel's stores from the picture's fixture; links open nowhere.
DetailStores detailStores(AppState &state);

// The detail panel beside a dimmed board: a task with a project, a link, and a goal.
QWidget *task(AppState &state, bool dark);
// The task's title being edited in place.
QWidget *titleEditing(AppState &state, bool dark);
QWidget *link(AppState &state, bool dark);
QWidget *goal(AppState &state, bool dark);
// A goal measured by hand with its slider open, and one measured by a value with its fields open.
QWidget *goalManual(AppState &state, bool dark);
QWidget *goalMetric(AppState &state, bool dark);
// The panel of a stored picture (its thumbnail from the given addresses) and of a PDF.
QWidget *fileImage(AppState &state, bool dark, FileAddresses &addresses);
QWidget *filePdf(AppState &state, bool dark, FileAddresses &addresses);
// The score explanation of the task and the deadline's date picker, each opened from the panel
// as a window inside the main window.
QWidget *scoreDialog(AppState &state, bool dark);
// The lists: subnodes, relations and a comment being edited; a goal's tasks; the goal's link
// dialog; the picker of a new relation.
QWidget *sections(AppState &state, bool dark);
QWidget *goalTasks(AppState &state, bool dark);
QWidget *goalLinkDialog(AppState &state, bool dark);
QWidget *nodePicker(AppState &state, bool dark);
QWidget *datePicker(AppState &state, bool dark);
// The task with one property editor open: "work" (fixed start, postponed twice), "reminder"
// (reminder mails off), "effort" (its menu, with an effort of no preset) or "repeat" (weekly,
// every two weeks, with an end).
QWidget *editor(AppState &state, bool dark, const QString &which);
// The questions asked around the panel: "complete-parent", "postpone", "relevance" and
// "parent-duration", each a window inside the main window.
QWidget *question(AppState &state, bool dark, const QString &which);

} // namespace detail_gallery
