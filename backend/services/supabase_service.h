#pragma once

#include "calendars/workspace_account_links.h"
#include "client/query_builder.h"
#include "client/result.h"
#include "records/calendar_account.h"
#include "records/calendar_event_item.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "records/google_connection.h"
#include "records/m365_connection.h"
#include "records/meeting.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "records/workspace.h"
#include "sign_in/auth_response.h"
#include "sync/node_store.h"
#include "sync/sync_coordinator.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class BackendClient;
class SyncCoordinator;

// The one road from the application to its backend: every table, procedure, storage and sign-in
// call of the program is a method here. It keeps no state; the backend client keeps the session.
//
// Every call that can fail answers a Result. On a failure, by kind of method (each method's
// comment names its kind):
//   read     - writes one debug line ("Error loading ...: " and the error's text); a caller that
//              wants the empty result the application shows takes valueOr(empty).
//   write    - writes one debug line; the failure goes to the caller.
//   sign-in  - logs nothing; the failure (with the sign-in service's code) goes to the caller.
//   clean-up - writes one debug line and goes on; it never fails.
// A method that needs a user and finds none fails with "User is not logged in" where its comment
// says so. Nothing is thrown toward the caller.
class SupabaseService : public NodeStore
{
public:
    // Where the mails of sign-up, resend, recovery and guest upgrade lead back to.
    static constexpr const char *loginCallback = "wexo://login-callback";
    static constexpr const char *avatarsBucket = "avatars";
    // A signed address of a profile picture lasts a year.
    static constexpr qint64 avatarUrlLifetimeSecs = 31536000;
    static constexpr const char *avatarTypeNotAllowed = "avatar_type_not_allowed";
    static constexpr const char *avatarTooLarge = "avatar_too_large";
    static constexpr int nodePageSize = 1000;

    // The program's service (Backend::instance()->service()); nothing in the backend calls it.
    static SupabaseService &instance();

    // Guarded writes run inside sync's guard.
    SupabaseService(BackendClient &client, SyncCoordinator &sync);

    BackendClient &client() const { return _client; }
    // The signed-in user at this moment; nothing without a session.
    std::optional<AuthUser> currentUser() const;

    // Sign-in (sign-in kind).
    QCoro::Task<Result<AuthResponse>> signIn(QString email, QString password);
    QCoro::Task<Result<AuthResponse>> signUp(QString email, QString password, QString language);
    QCoro::Task<Result<void>> resendSignupConfirmation(QString email);
    QCoro::Task<Result<AuthResponse>> signInAsGuest();
    QCoro::Task<Result<void>> linkGuestEmail(QString email);
    QCoro::Task<Result<void>> setPasswordAfterGuestLink(QString password);
    QCoro::Task<Result<void>> resetPasswordForEmail(QString email);
    QCoro::Task<Result<AuthUser>> updatePassword(QString password);
    QCoro::Task<Result<void>> signOut();
    // True when the current session's user is anonymous; never fails.
    bool isGuestSession() const;

    // Account (write kind; without a user: "User is not logged in").
    QCoro::Task<Result<AuthUser>> updateAccountData(QString displayName, QString email);
    // Gives the signed address of the new picture. Only a PNG, JPEG, WebP or GIF of at most
    // 5 MiB is stored, told by its bytes, under the extension of its type; anything else fails
    // with the code avatarTypeNotAllowed or avatarTooLarge before anything is sent.
    QCoro::Task<Result<QString>> uploadAvatar(QByteArray bytes, QString fileName,
                                              QString contentType);
    QCoro::Task<Result<void>> removeAvatar(QString path);
    // Read kind: the address to show, or nothing for an empty path.
    QCoro::Task<Result<std::optional<QString>>> getAvatarSignedUrl(QString path);
    // Removes the picture folder (clean-up), calls "delete_user_account" (its failure reaches
    // the caller unlogged) and signs out (failures ignored).
    QCoro::Task<Result<void>> deleteAccount();
    // Clean-up kind.
    QCoro::Task<> deleteAvatarFolder();

    // --- Board data, workspaces and preferences ---------------------------------------------
    // Loaders give records; a row its record refuses is left out with a debug line. Guarded
    // writes run inside SyncCoordinator::guard, which retries once after 400 ms; the debug line
    // follows only the second failure.

    // Reads of one workspace (read kind).
    // "node_scores" in pages of nodePageSize rows, by "sort_order" then "created_at"; a failed
    // page fails the whole load.
    QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) override;
    // Two reads of "node_scores" at once: by stamp (in board order) and by id.
    QCoro::Task<Result<QList<Node>>> loadChangedNodes(QString workspaceId, QDateTime since,
                                                      QDateTime until, QStringList ids) override;
    QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) override;
    QCoro::Task<Result<QList<Project>>> loadProjects(QString workspaceId);
    // The note folder names, in the backend's order.
    QCoro::Task<Result<QStringList>> loadAreas(QString workspaceId);
    QCoro::Task<Result<QList<NodeComment>>> loadNodeComments(QString workspaceId);
    // Tombstones of the tasks completed at or after `since`.
    QCoro::Task<Result<QList<Node>>> loadTaskCompletions(QString workspaceId, QDateTime since);
    // Free minutes by day key ("2025-03-05") from firstDay on.
    QCoro::Task<Result<QMap<QString, int>>> loadWorkdayCapacity(QString workspaceId,
                                                                QString firstDay);

    // Relation writes (write kind, guarded); the node writes are GuardedNodeWriter's.
    // A relation already stored for the same workspace, source, target and type is kept as it
    // is, so a retry after a lost answer stores nothing twice.
    QCoro::Task<Result<void>> insertEdge(QJsonObject edge) override;
    QCoro::Task<Result<void>> deleteEdge(QString fromNodeId, QString toNodeId, QString type,
                                         QString workspaceId) override;
    // Procedures (write kind, not guarded). completeNode gives the answer when it is an object.
    QCoro::Task<Result<std::optional<QJsonObject>>> completeNode(QString id, bool cascadeChildren,
                                                                 QString timeZone) override;
    QCoro::Task<Result<void>> reopenNode(QString id) override;

    // Projects, folders and comments (write kind). The upserts give the stored record and are
    // not guarded; the others are.
    QCoro::Task<Result<Project>> upsertProject(QJsonObject project);
    QCoro::Task<Result<void>> deleteProject(QString id);
    // A folder of that name already in the workspace is kept, so a retry adds nothing.
    QCoro::Task<Result<void>> insertArea(QString workspaceId, QString name);
    QCoro::Task<Result<void>> updateArea(QString newName, QString currentName, QString workspaceId);
    QCoro::Task<Result<void>> deleteArea(QString workspaceId, QString name);
    QCoro::Task<Result<NodeComment>> upsertNodeComment(QJsonObject comment);
    QCoro::Task<Result<void>> deleteNodeComment(QString id);

    // Adds the days not stored yet and keeps the minutes of days already stored (write kind);
    // an empty map succeeds at once.
    QCoro::Task<Result<void>> saveWorkdayCapacity(QString workspaceId,
                                                  QMap<QString, int> minutesByDay);

    // The user's workspaces, oldest first; none without a user (read kind).
    QCoro::Task<Result<QList<Workspace>>> loadWorkspaces();
    // The id of the oldest membership's workspace, made by the backend when there is none;
    // nothing without a user (write kind).
    QCoro::Task<Result<std::optional<QString>>> ensurePersonalWorkspace();
    // The new workspace, or nothing when the backend answered none (write kind). color: "#" and
    // six hexadecimal digits.
    QCoro::Task<Result<std::optional<Workspace>>> createWorkspace(QString color, QString name);
    // Writes every key of the map but "id" to the workspace of that id (write kind).
    QCoro::Task<Result<void>> updateWorkspace(QJsonObject workspace);
    QCoro::Task<Result<void>> deleteWorkspace(QString id);
    // The user's preferences row, or nothing when there is none (read kind).
    QCoro::Task<Result<std::optional<QJsonObject>>> loadUserPreferences(QString userId);
    // The user's preferences row (write kind, guarded): adds "user_id" and "updated_at" (UTC)
    // to the columns and merges them into the row; without a user it writes nothing and
    // succeeds.
    QCoro::Task<Result<void>> saveUserPreferences(QJsonObject columns);
    // The sample items of a guest board in "de" or "en"; the number made (0 for an answer that
    // is no number). Failures reach the caller unlogged.
    QCoro::Task<Result<int>> seedGuestBoard(QString language);

    // --- Calendar and mail accounts ----------------------------------------------------------
    // The user's accounts, oldest first (read kind); a row its record refuses is left out.
    QCoro::Task<Result<QList<CalendarAccount>>> loadOwnCalendarAccounts(QString userId);
    QCoro::Task<Result<QList<EmailAccount>>> loadOwnEmailAccounts(QString userId);
    // Merges the record's toJson into the row of its id, or adds one; gives the stored row, or
    // nothing when the backend answered none (write kind).
    QCoro::Task<Result<std::optional<QJsonObject>>> upsertCalendarAccount(QJsonObject row);
    QCoro::Task<Result<std::optional<QJsonObject>>> upsertEmailAccount(QJsonObject row);
    // Write kind; the account's secret goes with it.
    QCoro::Task<Result<void>> deleteCalendarAccount(QString id);
    QCoro::Task<Result<void>> deleteEmailAccount(QString id);
    // The only write of "use_for_availability". Failures reach the caller unlogged.
    QCoro::Task<Result<void>> setCalendarAvailability(QString id, bool useForAvailability);
    // Hands the password of the user's account of that kind ("calendar" or "email") to the
    // vault, which records the secret's id in the row; gives that id. Failures reach the
    // caller unlogged, and the password never reaches a log line.
    QCoro::Task<Result<QString>> setAccountSecret(QString accountId, QString kind, QString secret);
    // The stored messages of those accounts, newest first (read kind); none, without a request,
    // for no ids.
    QCoro::Task<Result<QList<EmailMessage>>> loadEmailMessagesForAccounts(QStringList accountIds);
    // What the user marked on a stored message, written to its row by id; only the marks given
    // are written, so writes of different marks never undo one another. Failures reach the
    // caller unlogged.
    QCoro::Task<Result<void>> updateEmailMessageMarks(QString id, EmailMessageMarks marks);

    // --- Meetings, calendar events and connected accounts ------------------------------------
    // The reads tell failure from empty so that a failed read never empties the time rail; a
    // row its record refuses is left out with a debug line.

    // "meetings" of the workspace (read kind).
    QCoro::Task<Result<QList<Meeting>>> loadMeetings(QString workspaceId);
    // "meetings" of those calendar accounts; none, without a request, for no ids (read kind).
    QCoro::Task<Result<QList<Meeting>>> loadMeetingsForCalendarAccounts(QStringList accountIds);
    // Replaces the account's meetings in the workspace with the rows in one transaction on the
    // backend (procedure "replace_calendar_meetings"); rows of the same "id" are sent once,
    // with the later one's content in the earlier one's place. Pass only the rows of a
    // successful fetch: an empty list removes the account's meetings (write kind).
    QCoro::Task<Result<void>> replaceCalendarMeetings(QString workspaceId,
                                                      QString calendarAccountId,
                                                      QList<QJsonObject> rows);
    // The user's events that are not cancelled and start from 30 days ago to 90 days ahead,
    // by start (read kind).
    QCoro::Task<Result<QList<CalendarEventItem>>> loadCalendarEvents(QString userId);
    // The new task's id, or nothing when the backend answered null (write kind).
    QCoro::Task<Result<std::optional<QString>>> createTaskFromEvent(QString eventId,
                                                                    QString workspaceId);

    // The user's Google connections, oldest first. Failures reach the caller unlogged.
    QCoro::Task<Result<QList<GoogleConnection>>> loadGoogleConnections(QString userId);
    // Writes the values given; sends nothing when neither is. Failures reach the caller
    // unlogged.
    QCoro::Task<Result<void>> updateGoogleConnection(QString id,
                                                     std::optional<QStringList> calendarIds,
                                                     std::optional<bool> useForAvailability);

    // The user's Microsoft 365 connection, or nothing when there is none (read kind; more than
    // one row is a failure).
    QCoro::Task<Result<std::optional<M365Connection>>> loadM365Connection(QString userId);
    // Failures reach the caller unlogged.
    QCoro::Task<Result<void>> setM365Availability(QString id, bool useForAvailability);
    // Write kind.
    QCoro::Task<Result<void>> deleteM365Connection(QString id);

    // The user's rows of "workspace_account_links" (read kind).
    QCoro::Task<Result<QList<WorkspaceAccountLink>>> loadAccountLinks(QString userId);
    // Merges on workspace, kind and account. Failures reach the caller unlogged.
    QCoro::Task<Result<void>> upsertAccountLink(QJsonObject link);
    QCoro::Task<Result<void>> deleteAccountLink(QString workspaceId, QString accountKind,
                                                QString accountId);
    // Saves a planned visibility change: the materialised links of the other workspaces, then
    // the workspace's link (or its delete), one after the other; marks the links loaded. When
    // a write fails the held links become the server's rows again (or, when that reload fails
    // too, the plan's before) and the first failure is answered.
    QCoro::Task<Result<void>> saveAccountVisibility(WorkspaceAccountLinks *links,
                                                    AccountLinkChange change);

private:
    // The picture's path (null: none) in the preferences row and the user's data.
    QCoro::Task<Result<void>> _storeAvatarPath(QJsonValue path);
    QCoro::Task<Result<void>> _guarded(QString kind, SyncCoordinator::Write write,
                                       QString failurePrefix, SyncGuardOptions options = {});
    QCoro::Task<Result<void>> _guardedQuery(QString kind, QueryBuilder query, QString failurePrefix,
                                            SyncGuardOptions options = {});

    BackendClient &_client;
    SyncCoordinator &_sync;
};
