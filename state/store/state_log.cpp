/*
 * Defines the logging categories declared in the header, once for the whole program; their dotted
 * names let a filter rule such as "wexo.state.*=false" silence them together.
 */
#include "store/state_log.h"

Q_LOGGING_CATEGORY(lcStateBoard, "wexo.state.board")
Q_LOGGING_CATEGORY(lcStateWorkspaces, "wexo.state.workspaces")
Q_LOGGING_CATEGORY(lcStateSettings, "wexo.state.settings")
Q_LOGGING_CATEGORY(lcStateCapacity, "wexo.state.capacity")
Q_LOGGING_CATEGORY(lcStateAccounts, "wexo.state.accounts")
Q_LOGGING_CATEGORY(lcStateNotes, "wexo.state.notes")
Q_LOGGING_CATEGORY(lcStateSession, "wexo.state.session")
Q_LOGGING_CATEGORY(lcStateFiles, "wexo.state.files")
Q_LOGGING_CATEGORY(lcStateExport, "wexo.state.export")
