#pragma once

#include "records/edge.h"
#include "records/node_comment.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class BoardSubstoresHost;
class BoardStore;

// The relations between the board's nodes and the comment threads of its nodes: changed in
// memory first, then written; never rolled back. Notes Edges and Comments, and says so at once
// to the board, whose screens hear of them with its nodes. A relation change is an undo step of
// the board.
class RelationsStore : public StateStore
{
    Q_OBJECT

public:
    explicit RelationsStore(QObject *parent = nullptr);
    ~RelationsStore() override;

    // Set by the board it belongs to, with the part of the board only its parts reach; none
    // once the board goes.
    void setBoard(BoardStore *board, BoardSubstoresHost *parts)
    {
        _board = board;
        _parts = parts;
    }

    const QList<Edge> &edges() const { return _edges; }
    QList<Edge> getEdgesForNode(const QString &nodeId) const;
    QCoro::Task<> addEdge(Edge edge);
    QCoro::Task<> removeEdge(Edge edge);

    const QList<NodeComment> &comments() const { return _comments; }
    // Oldest first.
    QList<NodeComment> getCommentsForNode(const QString &nodeId) const;
    QCoro::Task<> addNodeComment(QString content, QString nodeId);
    QCoro::Task<> updateNodeComment(QString commentId, QString content);
    QCoro::Task<> deleteNodeComment(QString commentId);
    bool commentsNewestFirst() const;
    QCoro::Task<> setCommentsNewestFirst(bool newestFirst);

    // Held as if a load had read them (also pictures and tests). They do not notify.
    void setLoadedEdges(const QList<Edge> &edges) { _edges = edges; }
    void setLoadedComments(const QList<NodeComment> &comments) { _comments = comments; }
    // Relations and comments go (switch, sign-out). Does not notify.
    void clear();
    // Removed nodes leave the comments and relations. Does not notify.
    void forgetNodes(const QSet<QString> &removed);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    void _noteChange(StateAspects aspects);

    // Set by the board it belongs to.
    BoardStore *_board = nullptr;
    BoardSubstoresHost *_parts = nullptr;
    QList<Edge> _edges;
    QList<NodeComment> _comments;
    std::optional<bool> _commentsNewestFirst;
};
