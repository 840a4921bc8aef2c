#pragma once

namespace wexo::server::open_files {

// Raises the soft limit of open descriptors to the hard one, for the whole process: every
// connection, stored file and outbound call takes one, and a small default limit would stall
// every request once idle connections have taken them. Answers the soft limit now.
long raiseToHardLimit();

// What the rest of the server may open beside its connections: the store's files (database,
// log and shared memory) and a stored file for each of `threads` request threads, the outbound
// calls, the mail and the chores.
int reservedBeside(int threads);

// The descriptors the process has open now.
int openNow();

// The connections the front may hold with the process's descriptors: those left over by the
// ones open now and `reserved` more (the store's files of each request thread, stored files,
// outbound calls, mail), at most `most` and at least 8.
int connectionSlots(int most, int reserved);

} // namespace wexo::server::open_files
