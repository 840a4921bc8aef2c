#pragma once

#include "board/nodes/node_list.h"
#include "detail/detail_subnodes_model.h"
#include "translator.h"

#include <QWidget>

#include <functional>

class NotesStore;
class DetailGlyphButton;
class DetailListRow;
class DetailQuickAddButton;
class QVBoxLayout;
class UiCompactButton;

// A node's subnodes, or a goal's linked tasks, in the detail panel: add, open, complete, zoom
// into or remove them. Holds no state; the panel hands it a new list on every change.
class DetailSubnodesSection : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        NodePtr node;
        QList<NodePtr> subnodes;
        std::function<void(const Node &node)> onUpdate;
        std::function<void(const QString &id)> onDelete;
        std::function<void(const NodePtr &node)> onZoom;
        std::function<void(const NodePtr &node)> onToggleDone;
        std::function<void(const NodePtr &node)> onSelect;
        std::function<void(const Node &node)> onOpenLink;
        std::function<void(const Node &node)> onOpenFile;
        // Opens a note in the note window; without it a note row selects the note.
        std::function<void(const Node &node)> onOpenNote;
        // The create window under the node, with a fixed kind ("note", "link") or none.
        std::function<void(const Node &parent, const QString &fixedKind)> onOpenCreate;
        std::function<void(const QString &nodeId)> onAttachFile;
        std::function<void(const Node &goal)> onLinkGoalTasks;
        // While a file upload runs; the state's flag when unset.
        std::function<bool()> uploading;
    };

    DetailSubnodesSection(NotesStore &notes, Inputs inputs, QWidget *parent = nullptr);

    // Rebuilds the rows only when what they show changed.
    void setInputs(Inputs inputs);
    void refreshUploading();

    const QList<DetailSubnodeRow> &rows() const { return _rows; }
    QList<DetailListRow *> rowWidgets() const { return _rowWidgets; }
    // The row's button with the tooltip key, or null.
    DetailGlyphButton *rowButton(int row, const QString &tooltipKey) const;
    DetailQuickAddButton *quickAdd(const QString &kind) const;
    UiCompactButton *addButton() const { return _addButton; }
    QString headerText() const;
    QString emptyText() const;

private:
    static constexpr qsizetype maxRowsMadeInPlace = 2;
    void _handleZoomSubnode(const NodePtr &node);

    void _openAddSubnodeModal(const QString &fixedFacet = {});

    void _build();
    void _buildRows();
    void _refreshRows();
    DetailListRow *_makeRow(const DetailSubnodeRow &row);
    void _restyleRow(DetailListRow *box, const DetailSubnodeRow &row);
    const DetailSubnodeRow *_rowOf(const QString &id) const;
    // By value: what they call may hand over new rows.
    void _tap(DetailSubnodeRow row);
    void _remove(DetailSubnodeRow row);
    bool _uploading() const;
    QString _t(const QString &key) const;

    NotesStore &_notes;
    Inputs _inputs;
    QList<DetailSubnodeRow> _rows;
    QList<DetailListRow *> _rowWidgets;
    QVBoxLayout *_column;
    QWidget *_header = nullptr;
    QWidget *_body = nullptr;
    QString _headerText;
    QString _emptyText;
    QHash<QString, DetailQuickAddButton *> _quickAdds;
    UiCompactButton *_addButton = nullptr;
    Translator _builtTexts = Translator::english();
    bool _builtDark = false;
};
