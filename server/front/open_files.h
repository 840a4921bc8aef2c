#pragma once

namespace wexo::server::open_files {

// Raises the soft limit of open descriptors to the hard one, for the whole process: every
// connection, stored file and outbound call takes one, and a small default limit would stall
// every request once idle connections have taken them. Answers the soft limit now.
long raiseToHardLimit();

// The connections the front may hold with the process's descriptors: half of them, so that the
// store, files and outbound calls keep the rest, and at most `most`.
int connectionSlots(int most);

} // namespace wexo::server::open_files
