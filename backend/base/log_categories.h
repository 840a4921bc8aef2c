#pragma once

#include <QLoggingCategory>

// The diagnostic output of the backend layer. Lines name what failed and the error's text form;
// they never carry a token, password, secret or Authorization header.
Q_DECLARE_LOGGING_CATEGORY(lcBackend) // "wexo.backend": requests, sign-in, reads and writes
Q_DECLARE_LOGGING_CATEGORY(lcSync)    // "wexo.sync": the write queue and its replay
Q_DECLARE_LOGGING_CATEGORY(lcFiles)   // "wexo.files": stored files and signed addresses
