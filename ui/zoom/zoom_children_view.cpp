/*
 * Keeps a view of one parent's children in step with the board, the selection and the look by
 * sending their changes through refresh(). During a drag refresh() only notes that it is due, and
 * the drag's end then runs it once, however many changes came in. Subclasses draw in
 * showChildren() and get an empty widget to fill from freshContent().
 */
#include "zoom/zoom_children_view.h"

#include "board/store/board_store.h"

#include <QVBoxLayout>

ZoomChildrenView::ZoomChildrenView(const ZoomStores &stores, const Node &parent,
                                   StateAspects aspects, QWidget *parent_)
    : KitWidget(parent_)
    , _stores(stores)
    , _parent(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(stores.board, this, aspects, [this] { refresh(); });
    // The kinds' colours are the look's: they come through lookChanged().
    connect(&ZoomDragSession::instance(), &ZoomDragSession::ended, this, [this] {
        if (std::exchange(_rebuildWaiting, false))
            refresh();
    });
}

void ZoomChildrenView::setSelectedId(const std::optional<QString> &id)
{
    if (id == _selectedId)
        return;
    _selectedId = id;
    refresh();
}

void ZoomChildrenView::refresh()
{
    if (ZoomDragSession::instance().active()) {
        // The dragged tile must outlive its drag; the view follows when it ends.
        _rebuildWaiting = true;
        return;
    }
    // A parent no longer on the board keeps its last known copy.
    if (const NodePtr current = _stores.board.findNodeById(_parent.id))
        _parent = *current;
    showChildren(ZoomTileLook::of(KitWidget::look()));
}

QWidget *ZoomChildrenView::freshContent()
{
    ++_rebuilds;
    if (_content) {
        _content->hide();
        // Deferred, so a handler still running in an old child can finish.
        _content->deleteLater();
    }
    _content = new QWidget(this);
    layout()->addWidget(_content);
    return _content;
}
