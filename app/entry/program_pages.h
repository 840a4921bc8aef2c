#pragma once

#include "entry/my_app.h"

class Backend;

namespace program_pages {

// The pages of the routes, working through the program's backend (which outlives them).
MyApp::PageFactory pagesOver(Backend &backend);

} // namespace program_pages
