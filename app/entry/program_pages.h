#pragma once

#include <QString>

class AppRouter;
class AppState;
class QWidget;

namespace program_pages {

// The pages of the routes, working through the backend service of the process; nullptr for a
// path no route has.
QWidget *pageFor(const QString &path, AppState &state, AppRouter &router);

} // namespace program_pages
