#pragma once

#include "board/nodes/node_list.h"
#include "detail/detail_connections_model.h"
#include "translator.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BoardStore;
class RelationsStore;
class DetailGlyphButton;
class DetailListRow;
class SearchableNodePicker;
class UiCompactButton;
class QVBoxLayout;

// The node's relations as the user reads them (related, blocks, waits for): open, zoom into,
// remove, and connect another node through the picker with a relation chooser.
class DetailConnectedNodesSection : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        NodePtr node;
        NodeList allNodes;
        std::function<void(const NodePtr &node)> onZoom;
        // Shows another node in the panel; the state's selection when unset.
        std::function<void(const NodePtr &node)> onSelect;
    };

    DetailConnectedNodesSection(BoardStore &board, RelationsStore &relations, Inputs inputs,
                                QWidget *parent = nullptr);

    // Rebuilds the rows only when the edges or the nodes they show changed.
    void setInputs(Inputs inputs);

    const QList<DetailConnectionRow> &rows() const { return _rows; }
    // The drawn rows, in order (missing nodes draw none).
    const QList<DetailListRow *> &rowWidgets() const { return _rowWidgets; }
    QString headerText() const { return _headerText; }
    UiCompactButton *connectButton() const { return _connect; }
    // The picker while it is open, else null.
    SearchableNodePicker *picker() const;

    void openAddConnection();

private:
    NodePtr _findNode(const QString &id) const;

    void _rebuild();
    QString _t(const QString &key) const;

    BoardStore &_board;
    RelationsStore &_relations;
    Inputs _inputs;
    QList<DetailConnectionRow> _rows;
    QList<DetailListRow *> _rowWidgets;
    QList<QPair<QString, NodePtr>> _shownEnds;
    QVBoxLayout *_column;
    QWidget *_content = nullptr;
    UiCompactButton *_connect = nullptr;
    QString _headerText;
    QPointer<SearchableNodePicker> _picker;
    Translator _builtTexts = Translator::english();
    bool _builtDark = false;
};
