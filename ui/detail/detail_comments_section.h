#pragma once

#include "board/nodes/node_list.h"
#include "records/node_comment.h"
#include "translator.h"

#include <QWidget>

#include <optional>

class RelationsStore;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class UiCompactButton;

// The comments of the node: write one, edit or delete any, flip the order. Keeps only the text
// being typed and which comment is being edited; everything stored goes through the state.
class DetailCommentsSection : public QWidget
{
    Q_OBJECT

public:
    DetailCommentsSection(RelationsStore &relations, NodePtr node, QWidget *parent = nullptr);

    // Another node clears both texts and ends editing; the same node's newer copy keeps them.
    void setNode(NodePtr node);
    // Rebuilds the cards when the comments, their order or the editing changed.
    void refresh();

    const QList<NodeComment> &shown() const { return _shown; }
    QString headerText() const { return _headerText; }
    QPlainTextEdit *inputField() const { return _input; }
    UiCompactButton *sendButton() const { return _send; }
    // Null with fewer than two comments.
    QPushButton *orderToggle() const { return _orderToggle; }
    QWidget *card(const QString &commentId) const;
    QPlainTextEdit *editField() const { return _edit; }
    const std::optional<QString> &editingCommentId() const { return _editingCommentId; }

    void startEdit(const QString &commentId);

private:
    void _sendComment();
    void _saveEdit();
    void _cancelEdit();
    QString _formatCommentDate(const QDateTime &at, const Translator &texts) const;

    void _rebuild();
    QString _t(const QString &key) const;

    RelationsStore &_relations;
    NodePtr _node;
    QPlainTextEdit *_input;
    UiCompactButton *_send;
    QVBoxLayout *_column;
    QWidget *_headerHost = nullptr;
    QWidget *_listHost = nullptr;
    QPushButton *_orderToggle = nullptr;
    QPlainTextEdit *_edit = nullptr;
    QString _editText;
    std::optional<QString> _editingCommentId;
    QList<NodeComment> _shown;
    QString _headerText;
    QString _builtSignature;
};
