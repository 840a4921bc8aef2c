/*
 * Defines the logging categories; each quoted name is what Qt's filter rules match, as in
 * "wexo.server.sql.debug=false".
 */
#include "log/server_log.h"

Q_LOGGING_CATEGORY(lcServerAccounts, "wexo.server.accounts")
Q_LOGGING_CATEGORY(lcServerConnections, "wexo.server.connections")
Q_LOGGING_CATEGORY(lcServerDashboard, "wexo.server.dashboard")
Q_LOGGING_CATEGORY(lcServerMail, "wexo.server.mail")
Q_LOGGING_CATEGORY(lcServerFront, "wexo.server.front")
Q_LOGGING_CATEGORY(lcServerSql, "wexo.server.sql")
