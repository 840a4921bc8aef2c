// Relations between nodes and the comment threads of nodes: changed in memory first, then
// written; never rolled back.
#include "board/store/relations_store.h"

#include "board/store/board_store.h"

#include "messages/state_messages.h"
#include "preferences/preferences.h"
#include "records/client_id.h"
#include "services/supabase_service.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"

#include <QPointer>

#include <algorithm>

namespace {

// Carries no workspace prefix, so one choice of order holds for every workspace on the device.
const QString kCommentOrderKey = QStringLiteral("comments_newest_first");

// Direction counts: A to B and B to A are different relations, as are two types between the same
// pair. Other fields are ignored.
bool sameRelation(const Edge &a, const Edge &b)
{
    return a.fromNode == b.fromNode && a.toNode == b.toNode && a.type == b.type;
}

} // namespace

RelationsStore::RelationsStore(QObject *parent)
    : StateStore(parent)
{}

RelationsStore::~RelationsStore() = default;

void RelationsStore::_noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

// Silent, like forgetNodes: the caller has to send the notice.
void RelationsStore::clear()
{
    _edges.clear();
    _comments.clear();
}

// Drops what hung on removed nodes from memory only, with no backend write. An edge goes when
// either end is removed: with B removed, A to B goes and A to C stays.
void RelationsStore::forgetNodes(const QSet<QString> &removed)
{
    QList<NodeComment> comments;
    for (const NodeComment &comment : std::as_const(_comments))
        if (!removed.contains(comment.nodeId))
            comments.append(comment);
    _comments = comments;
    QList<Edge> edges;
    for (const Edge &edge : std::as_const(_edges))
        if (!removed.contains(edge.fromNode) && !removed.contains(edge.toNode))
            edges.append(edge);
    _edges = edges;
}

// Finds relations in both directions, in the order they are held.
QList<Edge> RelationsStore::getEdgesForNode(const QString &nodeId) const
{
    QList<Edge> found;
    for (const Edge &edge : _edges)
        if (edge.fromNode == nodeId || edge.toNode == nodeId)
            found.append(edge);
    return found;
}

QCoro::Task<> RelationsStore::addEdge(Edge edge)
{
    // The snapshot has to come before the list changes, or undo would have no state without the
    // new edge to return to.
    _board->history().saveSnapshot(true);
    QList<Edge> edges = _edges;
    edges.append(edge);
    _edges = edges;
    _noteChange(StateAspect::Edges);
    WriteTrackingNodeStore *store = _parts->boardNodeStore();
    // When this answers true the edge stays on the board and no write follows.
    if (_parts->unsavedWithoutWorkspace(store != nullptr))
        co_return;
    QJsonObject row = edge.toJson();
    row.insert(QStringLiteral("workspace_id"), _parts->boardScope().workspaceId());
    // Guards the wait below: `this` may be gone when the backend answers, and _parts is reached
    // through it.
    QPointer<RelationsStore> self(this);
    const Result<void> inserted = co_await store->insertEdge(row);
    if (self && !inserted)
        _parts->reportBoardError(QStringLiteral("inserting edge into Supabase"),
                                 inserted.error().text,
                                 QStringLiteral("app_state_error_create_connection"));
}

// Removes each held edge with the same ends and type, so duplicates go together. It notifies and
// writes even when none matched.
QCoro::Task<> RelationsStore::removeEdge(Edge edge)
{
    _board->history().saveSnapshot(true);
    QList<Edge> edges;
    for (const Edge &held : std::as_const(_edges))
        if (!sameRelation(held, edge))
            edges.append(held);
    _edges = edges;
    _noteChange(StateAspect::Edges);
    WriteTrackingNodeStore *store = _parts->boardNodeStore();
    if (_parts->unsavedWithoutWorkspace(store != nullptr))
        co_return;
    QPointer<RelationsStore> self(this);
    // By type as well: a relation of another type between the same nodes stays, as it does here.
    const Result<void> deleted = co_await store->deleteEdge(edge.fromNode, edge.toNode, edge.type,
                                                            _parts->boardScope().workspaceId());
    if (self && !deleted)
        _parts->reportBoardError(QStringLiteral("deleting edge from Supabase"),
                                 deleted.error().text,
                                 QStringLiteral("app_state_error_delete_connection"));
}

// Oldest first, whatever commentsNewestFirst() says; the stable sort keeps comments with equal
// times in the order they are held.
QList<NodeComment> RelationsStore::getCommentsForNode(const QString &nodeId) const
{
    QList<NodeComment> thread;
    for (const NodeComment &comment : _comments)
        if (comment.nodeId == nodeId)
            thread.append(comment);
    std::stable_sort(thread.begin(), thread.end(), [](const NodeComment &a, const NodeComment &b) {
        return a.createdAt < b.createdAt;
    });
    return thread;
}

// Shows the comment under an id made on the client, then swaps in the stored record once the
// backend answers. Blank text adds nothing.
QCoro::Task<> RelationsStore::addNodeComment(QString content, QString nodeId)
{
    const QString text = content.trimmed();
    if (text.isEmpty())
        co_return;
    // Read once, so a new comment starts with equal created and updated times.
    const QDateTime now = DomainClock::now();
    NodeComment comment(client_id::next(QStringLiteral("comm-")),
                        _parts->boardScope().workspaceId(), nodeId, text, now, now);
    SupabaseService *service = _parts->boardService();
    // Without a signed-in user the comment keeps its default userId.
    if (service) {
        if (const std::optional<AuthUser> user = service->currentUser())
            comment.userId = user->id;
    }
    const QString author = _parts->boardHost().commentAuthorName();
    comment.authorName = !author.isEmpty() ? author : QStringLiteral("User");
    QList<NodeComment> comments = _comments;
    comments.append(comment);
    _comments = comments;
    _noteChange(StateAspect::Comments);
    // The comment stays in memory only, and the user is told so. The second notice follows the
    // message, since the first went out before it was set.
    if (_parts->boardScope().workspaceId().isEmpty() || !service) {
        _parts->boardMessages().setLastError(
            QStringLiteral("app_state_no_workspace_comment_local"));
        _noteChange(StateAspect::Comments);
        co_return;
    }
    QPointer<RelationsStore> self(this);
    const Result<NodeComment> stored = co_await service->upsertNodeComment(comment.toJson());
    if (!self)
        co_return;
    if (!stored) {
        _parts->reportBoardError(QStringLiteral("inserting comment to Supabase"),
                                 stored.error().text,
                                 QStringLiteral("app_state_error_save_comment"));
        co_return;
    }
    // Starts from the list as it is now, not from the copy made before the wait, so changes made
    // meanwhile survive. A comment deleted during the wait is not found and does not come back.
    QList<NodeComment> updated = _comments;
    for (NodeComment &held : updated) {
        if (held.id == comment.id) {
            held = stored.value();
            _comments = updated;
            _noteChange(StateAspect::Comments);
            break;
        }
    }
}

// Blank text leaves the comment as it was rather than deleting it, and an unknown id ends without
// a notice or a write.
QCoro::Task<> RelationsStore::updateNodeComment(QString commentId, QString content)
{
    const QString text = content.trimmed();
    if (text.isEmpty())
        co_return;
    QList<NodeComment> comments = _comments;
    const auto found = std::find_if(comments.begin(), comments.end(),
                                    [&](const NodeComment &c) { return c.id == commentId; });
    if (found == comments.end())
        co_return;
    *found = found->copyWith(text, DomainClock::now());
    // Copied out because the whole edited record is sent after the list has been handed over.
    // Unlike addNodeComment, the stored answer is not put back into the list.
    const NodeComment edited = *found;
    _comments = comments;
    _noteChange(StateAspect::Comments);
    SupabaseService *service = _parts->boardService();
    if (_parts->boardScope().workspaceId().isEmpty() || !service)
        co_return;
    QPointer<RelationsStore> self(this);
    const Result<NodeComment> stored = co_await service->upsertNodeComment(edited.toJson());
    if (self && !stored)
        _parts->reportBoardError(QStringLiteral("updating comment in Supabase"),
                                 stored.error().text,
                                 QStringLiteral("app_state_error_update_comment"));
}

// Takes the comment out at once and does not bring it back if the backend fails.
QCoro::Task<> RelationsStore::deleteNodeComment(QString commentId)
{
    QList<NodeComment> comments;
    for (const NodeComment &comment : std::as_const(_comments))
        if (comment.id != commentId)
            comments.append(comment);
    _comments = comments;
    _noteChange(StateAspect::Comments);
    SupabaseService *service = _parts->boardService();
    if (_parts->boardScope().workspaceId().isEmpty() || !service)
        co_return;
    QPointer<RelationsStore> self(this);
    const Result<void> deleted = co_await service->deleteNodeComment(commentId);
    // A queued failure means the delete waits in the offline queue, so it gets a debug line; only
    // other failures reach the user as errors.
    if (self && !deleted && deleted.error().queued)
        BoardStore::logQueuedWrite(QStringLiteral("deleting comment ") + commentId,
                                   deleted.error());
    else if (self && !deleted)
        _parts->reportBoardError(QStringLiteral("deleting comment from Supabase"),
                                 deleted.error().text,
                                 QStringLiteral("app_state_error_delete_comment"));
}

// The choice made in this run comes first, then the stored one, then newest first. A stored value
// is not cached here, so it is read again on each call until setCommentsNewestFirst sets one.
bool RelationsStore::commentsNewestFirst() const
{
    if (_commentsNewestFirst)
        return *_commentsNewestFirst;
    if (Preferences *prefs = _parts->boardPrefsOrNull())
        return prefs->getBool(kCommentOrderKey).value_or(true);
    return true;
}

QCoro::Task<> RelationsStore::setCommentsNewestFirst(bool newestFirst)
{
    // Compares with the effective order, defaults included: with nothing stored, asking for true
    // changes and writes nothing.
    if (newestFirst == commentsNewestFirst())
        co_return;
    // Held in memory as well, so the choice works for this run even without preferences.
    _commentsNewestFirst = newestFirst;
    _noteChange(StateAspect::Comments);
    if (Preferences *prefs = _parts->boardPrefsOrNull())
        prefs->setBool(kCommentOrderKey, newestFirst);
}
