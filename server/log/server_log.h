#pragma once

#include <QLoggingCategory>

// The diagnostic output of the local backend, one category per area ("wexo.server.<area>").
// Lines never carry a password, token, key or mail body.
Q_DECLARE_LOGGING_CATEGORY(lcServerAccounts)    // sign-in, the key vault, the mail outbox
Q_DECLARE_LOGGING_CATEGORY(lcServerConnections) // calls to calendar and mail providers
Q_DECLARE_LOGGING_CATEGORY(lcServerDashboard)   // the administrator's console, the guest sweep
Q_DECLARE_LOGGING_CATEGORY(lcServerMail)        // the mail queue, its submission, reminders
Q_DECLARE_LOGGING_CATEGORY(lcServerFront)       // requests that failed on the worker
Q_DECLARE_LOGGING_CATEGORY(lcServerSql)         // the database
