#pragma once

#include "records/edge.h"
#include "records/node_comment.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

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

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    friend class BoardStore;
    friend class HistoryStore;

    void _noteChange(StateAspects aspects);

    // Set by the board it belongs to.
    BoardStore *_board = nullptr;
    QList<Edge> _edges;
    QList<NodeComment> _comments;
    std::optional<bool> _commentsNewestFirst;
};
