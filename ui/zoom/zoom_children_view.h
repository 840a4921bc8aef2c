#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"
#include "store/state_aspects.h"
#include "zoom/zoom_stores.h"
#include "zoom/zoom_subnode_tile.h"
#include "zoom/zoom_tile_model.h"

#include <QString>

#include <optional>

// What both bodies of the zoom window share: the children of one parent shown with one look,
// following the board and the look, held still while a tile is dragged (the dragged tile must
// outlive its drag; the body follows when it ends), and rebuilt into a fresh content widget.
class ZoomChildrenView : public KitWidget
{
    Q_OBJECT

public:
    void setSelectedId(const std::optional<QString> &id);
    int rebuildCount() const { return _rebuilds; }

protected:
    // Follows the board's `aspects`; the view shows nothing until its own constructor calls
    // refresh().
    ZoomChildrenView(const ZoomStores &stores, const Node &parent, StateAspects aspects,
                     QWidget *parent_);

    void lookChanged() override { refresh(); }
    // Shows the children now, or when the drag under way ends.
    void refresh();
    // What the view shows, the parent as the board now holds it, with the look of now (_look
    // still holds the one shown before).
    virtual void showChildren(const ZoomTileLook &look) = 0;
    // A new content widget in place of the shown one, counted as a rebuild.
    QWidget *freshContent();
    bool built() const { return _content != nullptr; }

    ZoomStores _stores;
    Node _parent;
    std::optional<QString> _selectedId;
    ZoomChildInputs _actions;
    ZoomTileLook _look;

private:
    bool _rebuildWaiting = false;
    QWidget *_content = nullptr;
    int _rebuilds = 0;
};
