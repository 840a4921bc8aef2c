#pragma once

#include "records/calendar_account.h"
#include "records/calendar_event_item.h"
#include "records/edge.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "records/google_connection.h"
#include "records/meeting.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "records/workspace.h"
#include "records/workspace_account_link.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A page of rows as the backend sent it (the text of a JSON array) read into records. A row the
// record's reader refuses, or an element that is no object, is left out with one log line naming
// the table, so that one damaged row does not cost the whole load. This is the one place where
// rows become records: a faster reader of node rows replaces nodes() alone.
namespace record_rows {

template<typename T> struct Page
{
    QList<T> records;
    // Elements the backend sent, skipped ones included: paging goes on after a full page.
    qsizetype rowCount = 0;
};

// Gives the record, or none for a row to leave out; throws JsonTypeError for a malformed one.
template<typename T> using Reader = std::function<std::optional<T>(const QJsonObject &row)>;

// Throws BackendError when the text is no JSON array.
template<typename T>
Page<T> read(const QByteArray &page, const QString &table, const Reader<T> &reader);

Page<Node> nodes(const QByteArray &page, const QString &table);
Page<Edge> edges(const QByteArray &page);
Page<Project> projects(const QByteArray &page);
Page<NodeComment> comments(const QByteArray &page);
Page<Workspace> workspaces(const QByteArray &page);
Page<CalendarAccount> calendarAccounts(const QByteArray &page);
Page<EmailAccount> emailAccounts(const QByteArray &page);
Page<EmailMessage> emailMessages(const QByteArray &page);
Page<Meeting> meetings(const QByteArray &page);
Page<CalendarEventItem> calendarEvents(const QByteArray &page);
Page<GoogleConnection> googleConnections(const QByteArray &page);
Page<WorkspaceAccountLink> accountLinks(const QByteArray &page);
// Finished tasks of "task_completions" as tombstones; rows without a node or a readable
// completion instant are left out.
Page<Node> completionTombstones(const QByteArray &page);

} // namespace record_rows
