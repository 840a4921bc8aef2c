#pragma once

#include "services/load_result.h"
#include "services/node_store.h"
#include "session/auth_response.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class BackendClient;

// The one road from the application to its backend: every table, procedure, storage and sign-in
// call of the program is a method here. It keeps no state; the backend client keeps the session.
//
// Failures, by kind of method (each method's comment names its kind):
//   read     - writes one debug line ("Error loading ...: " and the error) and gives an empty
//              result (empty list, nullopt or false); it never throws.
//   write    - writes one debug line and throws the same error again.
//   sign-in  - throws the error unchanged (AuthError for the sign-in service) and logs nothing.
//   clean-up - writes one debug line and goes on; it never throws.
// Throwing methods throw inside their Task: the caller awaits them in a try block, so nothing
// reaches the event loop. A method that needs a user and finds none throws BackendError("User is
// not logged in") where its comment says so.
class SupabaseService : public NodeStore
{
public:
    // Where the mails of sign-up, resend, recovery and guest upgrade lead back to.
    static constexpr const char *loginCallback = "wexo://login-callback";
    static constexpr const char *avatarsBucket = "avatars";
    // A signed address of a profile picture lasts a year.
    static constexpr qint64 avatarUrlLifetimeSecs = 31536000;

    static SupabaseService &instance();

    // Starts the backend client of the process over BackendConfig::current() and the shared
    // preferences store, restoring the stored session. Called once by the program entry before
    // the first screen; a second call changes nothing. Throws BackendError when the
    // configuration cannot be used.
    QCoro::Task<> initialize();

    // The running client; throws BackendError before initialize().
    BackendClient &client() const;
    // The signed-in user at this moment; nothing without a client or a session.
    std::optional<AuthUser> currentUser() const;

    // Sign-in (sign-in kind).
    QCoro::Task<AuthResponse> signIn(QString email, QString password);
    QCoro::Task<AuthResponse> signUp(QString email, QString password, QString language);
    QCoro::Task<> resendSignupConfirmation(QString email);
    QCoro::Task<AuthResponse> signInAsGuest();
    QCoro::Task<> linkGuestEmail(QString email);
    QCoro::Task<> setPasswordAfterGuestLink(QString password);
    QCoro::Task<> resetPasswordForEmail(QString email);
    QCoro::Task<AuthUser> updatePassword(QString password);
    QCoro::Task<> signOut();
    // True when the current session's user is anonymous; never fails.
    bool isGuestSession() const;

    // Account (write kind; without a user: "User is not logged in").
    QCoro::Task<AuthUser> updateAccountData(QString displayName, QString email);
    // Gives the signed address of the new picture.
    QCoro::Task<QString> uploadAvatar(QByteArray bytes, QString fileName, QString contentType);
    QCoro::Task<> removeAvatar(QString path);
    // Read kind: the address to show, or nothing.
    QCoro::Task<std::optional<QString>> getAvatarSignedUrl(QString path);
    // Removes the picture folder (clean-up), calls "delete_user_account" (its error reaches the
    // caller unlogged) and signs out (errors ignored).
    QCoro::Task<> deleteAccount();
    // Clean-up kind.
    QCoro::Task<> deleteAvatarFolder();

    // --- Board data, workspaces and preferences ---------------------------------------------
    // Rows travel as JSON objects with the backend's column names. Loaders of records check
    // each row with its domain reader and skip (with a debug line) a row it refuses. Guarded
    // writes run inside SyncCoordinator::guard, which retries once after 400 ms; the debug line
    // follows only the second failure.

    // Reads of one workspace (read kind: an empty list after a failure). The *Result forms
    // write the same debug line but say whether the load failed, for callers whose result
    // replaces local data.
    // "node_scores" in pages of nodePageSize rows, by "sort_order" then "created_at".
    QCoro::Task<QList<QJsonObject>> loadNodes(QString workspaceId) override;
    QCoro::Task<LoadResult<QList<QJsonObject>>> loadNodesResult(QString workspaceId) override;
    QCoro::Task<QList<QJsonObject>> loadEdges(QString workspaceId) override;
    QCoro::Task<LoadResult<QList<QJsonObject>>> loadEdgesResult(QString workspaceId);
    QCoro::Task<QList<QJsonObject>> loadProjects(QString workspaceId);
    QCoro::Task<LoadResult<QList<QJsonObject>>> loadProjectsResult(QString workspaceId);
    // The note folder names, in the backend's order.
    QCoro::Task<QStringList> loadAreas(QString workspaceId);
    QCoro::Task<LoadResult<QStringList>> loadAreasResult(QString workspaceId);
    QCoro::Task<QList<QJsonObject>> loadNodeComments(QString workspaceId);
    QCoro::Task<LoadResult<QList<QJsonObject>>> loadNodeCommentsResult(QString workspaceId);
    // Completions at or after `since`; nothing (not an empty list) after a failure.
    QCoro::Task<std::optional<QList<QJsonObject>>> loadTaskCompletions(QString workspaceId,
                                                                       QDateTime since);
    // Free minutes by day key ("2025-03-05") from firstDay on; nothing after a failure.
    QCoro::Task<std::optional<QMap<QString, int>>> loadWorkdayCapacity(QString workspaceId,
                                                                       QString firstDay);

    // Node and relation writes (write kind, guarded). upsertNode throws JsonTypeError before
    // any request when "id" is present but not text.
    QCoro::Task<> upsertNode(QJsonObject node) override;
    QCoro::Task<> deleteNode(QString id) override;
    // One request per slice of node_write_requests::deleteSliceSize (80) ids, one after the
    // other; an empty list sends nothing and skips the guard.
    QCoro::Task<> deleteNodes(QStringList ids) override;
    // A relation already stored for the same workspace, source and target is kept as it is, so
    // a retry after a lost answer stores nothing twice.
    QCoro::Task<> insertEdge(QJsonObject edge) override;
    QCoro::Task<> deleteEdge(QString fromNodeId, QString toNodeId, QString workspaceId) override;
    // Procedures (write kind, not guarded). completeNode gives the answer when it is an object.
    QCoro::Task<std::optional<QJsonObject>> completeNode(QString id, bool cascadeChildren,
                                                         QString timeZone) override;
    QCoro::Task<> reopenNode(QString id) override;

    // Projects, folders and comments (write kind). The upserts give the stored row and are not
    // guarded; the others are.
    QCoro::Task<QJsonObject> upsertProject(QJsonObject project);
    QCoro::Task<> deleteProject(QString id);
    // A folder of that name already in the workspace is kept, so a retry adds nothing.
    QCoro::Task<> insertArea(QString workspaceId, QString name);
    QCoro::Task<> updateArea(QString newName, QString currentName, QString workspaceId);
    QCoro::Task<> deleteArea(QString workspaceId, QString name);
    QCoro::Task<QJsonObject> upsertNodeComment(QJsonObject comment);
    QCoro::Task<> deleteNodeComment(QString id);

    // Adds the days not stored yet and keeps the minutes of days already stored. False after a
    // failure (logged, never thrown); an empty map is true at once.
    QCoro::Task<bool> saveWorkdayCapacity(QString workspaceId, QMap<QString, int> minutesByDay);

    // The user's workspaces, oldest first (read kind).
    QCoro::Task<QList<QJsonObject>> loadWorkspaces();
    // The id of the oldest membership's workspace, made by the backend when there is none;
    // nothing without a user (write kind).
    QCoro::Task<std::optional<QString>> ensurePersonalWorkspace();
    // The new workspace row (write kind). color: "#" and six hexadecimal digits.
    QCoro::Task<std::optional<QJsonObject>> createWorkspace(QString color, QString name);
    // Writes every key of the map but "id" to the workspace of that id (write kind).
    QCoro::Task<> updateWorkspace(QJsonObject workspace);
    QCoro::Task<> deleteWorkspace(QString id);
    // The user's preferences row, or nothing (read kind).
    QCoro::Task<std::optional<QJsonObject>> loadUserPreferences(QString userId);
    // The user's preferences row (write kind, guarded): adds "user_id" and "updated_at" (UTC)
    // to the columns and merges them into the row; without a user it writes nothing and
    // succeeds.
    QCoro::Task<> saveUserPreferences(QJsonObject columns);
    // The sample items of a guest board in "de" or "en"; the number made (0 for an answer that
    // is no number). Errors reach the caller unlogged.
    QCoro::Task<int> seedGuestBoard(QString language);

    static constexpr int nodePageSize = 1000;

    // One line of the debug log: prefix followed by the error's text.
    static void debugLine(const QString &prefix, const std::exception &error);

private:
    SupabaseService() = default;
    AuthUser _requireUser() const;
};
