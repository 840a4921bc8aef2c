#pragma once

#include <QLoggingCategory>

// The diagnostic output of the state, one category per area ("wexo.state.<area>"). Lines name
// what happened; they never carry a token, password or secret.
Q_DECLARE_LOGGING_CATEGORY(lcStateBoard)      // nodes, edges, projects, groups, undo
Q_DECLARE_LOGGING_CATEGORY(lcStateWorkspaces) // workspaces and their members
Q_DECLARE_LOGGING_CATEGORY(lcStateSettings)   // appearance, fonts, language, work hours, shortcut
Q_DECLARE_LOGGING_CATEGORY(lcStateCapacity)   // capacity, meetings, velocity
Q_DECLARE_LOGGING_CATEGORY(lcStateAccounts)   // calendars, mail, connections
Q_DECLARE_LOGGING_CATEGORY(lcStateNotes)      // folders, images, attachments
Q_DECLARE_LOGGING_CATEGORY(lcStateSession)    // sign-in, loading, routes, links, onboarding
Q_DECLARE_LOGGING_CATEGORY(lcStateFiles)      // stored files
Q_DECLARE_LOGGING_CATEGORY(lcStateExport)     // workspace export
