/*
 * Lays out a node's children in a two-column grid of group cards, a card for ungrouped children
 * and an area for making a new group. showChildren() has zoom_layout_rules work out the cards and
 * compares them with those on screen. If cards and children are the same, the existing widgets
 * take the new data; otherwise _rebuild() makes them anew. A drop on a card moves the node in the
 * board store directly, whereas renaming, deleting and creating groups are left to callbacks set
 * from outside.
 */
#include "zoom/zoom_grouped_cards_view.h"

#include "app_translations.h"
#include "attachments/file_drop_zone.h"
#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "board/store/board_store.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "settings/store/settings_store.h"
#include "zoom/zoom_drop_targets.h"
#include "zoom/zoom_subnode_tile.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal zoomCardRadius = 12;
constexpr int zoomCardPad = 14;

// A line of muted text in a card or column: the empty group, the empty column.
class ZoomCardNote : public KitWidget
{
public:
    ZoomCardNote(QString text, QColor colour, bool italic, int padding)
        : _text(std::move(text))
        , _colour(std::move(colour))
        , _italic(italic)
        , _padding(padding)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The height is worked out once, here: one text line plus the padding above and below. The
        // padding does not narrow the text, which is elided at the full width.
        setFixedHeight(int(std::ceil(QFontMetricsF(_font()).height())) + 2 * _padding);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QString &text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(_font());
        painter.setPen(_colour);
        painter.drawText(rect(), Qt::AlignCenter,
                         QFontMetricsF(_font()).elidedText(_text, Qt::ElideRight, width()));
    }

private:
    QFont _font() const
    {
        QFont font = look().font(12.5, 400);
        font.setItalic(_italic);
        return font;
    }
    QString _text;
    QColor _colour;
    bool _italic;
    int _padding;
};

// A count in a rounded pill: the text colour on the same colour faintly.
qreal zoomCardPill(QPainter &painter, const QRectF &rightEdge, const QString &text,
                   const QColor &ink, const QColor &fill, const QFont &font)
{
    // The pill ends at the right end of rightEdge and is centred on its height, with 8 of padding
    // on each side of the text. The width is returned so that the caller can keep the title clear
    // of it; renameBox() repeats this sum, so change both together.
    const qreal w = QFontMetricsF(font).horizontalAdvance(text) + 16;
    const QRectF box(rightEdge.right() - w, rightEdge.center().y() - 11, w, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 11, 11);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    return w;
}

void zoomCardGlow(QPainter &painter, const QRectF &box, const QColor &colour, qreal blur)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Four nested rounded boxes make the soft edge. With blur 14 they reach 7, 5.25, 3.5 and 1.75
    // beyond the box, each at a quarter of the alpha, so the layers add up close to the card and
    // fade outwards.
    for (int ring = 4; ring >= 1; --ring) {
        const qreal spread = blur * ring / 8.0;
        QColor layer = colour;
        layer.setAlphaF(float(colour.alphaF() / 4));
        painter.setBrush(layer);
        painter.drawRoundedRect(box.adjusted(-spread, -spread, spread, spread),
                                zoomCardRadius + spread, zoomCardRadius + spread);
    }
    painter.restore();
}

QString zoomCardCount(qsizetype count, const Translator &texts)
{
    return texts(QStringLiteral("zoom_group_items"), {{QStringLiteral("count"), qint64(count)}});
}

} // namespace

ZoomCardFrame::ZoomCardFrame(const ZoomStores &stores, std::optional<QString> groupId,
                             QList<NodePtr> nodes, const Node &parent, const ZoomTileLook &look,
                             QWidget *parent_)
    : KitWidget(parent_)
    , _stores(stores)
    , _groupId(std::move(groupId))
    , _nodes(std::move(nodes))
    , _parent(parent)
    , _look(look)
    , _body(new QVBoxLayout(this))
    , _glow(new KitTween(
          0, 150, [this] { update(); }, this))
{
    setAcceptDrops(true);
    _body->setSpacing(0);
    // The top margin clears the header that paintEvent() draws: 12 above it, the header itself, 10
    // down to the divider and 2 for the line and a small gap.
    _body->setContentsMargins(glowMargin + zoomCardPad - 2, glowMargin + 12 + headerHeight + 10 + 2,
                              glowMargin + zoomCardPad - 2, glowMargin + 10);
}

// The widget is larger than the visible card by glowMargin on each side, because the glow needs
// room and a widget cannot paint outside itself.
QRectF ZoomCardFrame::cardBox() const
{
    return QRectF(rect()).adjusted(glowMargin, glowMargin, -glowMargin, -glowMargin);
}

QRectF ZoomCardFrame::headerBox() const
{
    const QRectF card = cardBox();
    return QRectF(card.left() + zoomCardPad, card.top() + 12, card.width() - 2 * zoomCardPad,
                  headerHeight);
}

// Called by the subclass constructors, not by this class's own: emptyText() is overridden, and
// while the base constructor runs the override is not in force yet. Meant to run once per card,
// since it appends to the layout, _slots and _tiles without clearing them.
void ZoomCardFrame::buildBody()
{
    const bool goalLevel = _parent.isGoal();
    if (_nodes.isEmpty()) {
        const QString text = emptyText();
        // An empty card gets no insertion slots either, so a drop on it is handled by the card's
        // own dropEvent().
        if (!text.isEmpty())
            _body->addWidget(new ZoomCardNote(text, _look.palette.muted, true, 24));
        return;
    }
    // There is one slot more than there are tiles: two nodes give slot 0, tile, slot 1, tile, slot
    // 2. Slot i is the place before tile i, and the last one is the end of the card.
    for (qsizetype i = 0; i <= _nodes.size(); ++i) {
        auto *slot =
            new ZoomInsertionDropTarget(_stores.board, _groupId, int(i), _nodes, goalLevel, this);
        _slots.append(slot);
        _body->addWidget(slot);
        if (i == _nodes.size())
            break;
        const NodePtr &node = _nodes.at(i);
        auto *tile = new ZoomSubnodeTile(_stores, this);
        tile->setInputs(node, _parent, _selectedId == node->id, _look);
        // The tile gets a function rather than the actions themselves, so it reads _actions as
        // they are at the time of use and needs no rebinding when they change. The function
        // captures the card, which is the tile's parent.
        tile->bindActions(node->id, [this]() -> const ZoomChildInputs & { return _actions; });
        _tiles.append(tile);
        _body->addWidget(tile);
    }
}

// Gives the existing tiles new data without touching the layout. Tiles and nodes are paired by
// position, so the nodes must be the same ones in the same order as at buildBody(); showChildren()
// checks that first and rebuilds otherwise. With no selection the comparison with the id is false
// for every tile.
void ZoomCardFrame::refresh(const QList<NodePtr> &nodes, const Node &parent,
                            const std::optional<QString> &selectedId, const ZoomTileLook &look)
{
    _nodes = nodes;
    _parent = parent;
    _selectedId = selectedId;
    const bool lookChanged = !(look == _look);
    _look = look;
    for (qsizetype i = 0; i < _tiles.size() && i < nodes.size(); ++i)
        _tiles.at(i)->setInputs(nodes.at(i), parent, selectedId == nodes.at(i)->id, look);
    if (lookChanged)
        update();
}

// _hovered also records that the drag was accepted: dragMoveEvent() answers from it instead of
// looking up the node at each move.
void ZoomCardFrame::_setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    _glow->setTarget(hovered ? 1 : 0);
    update();
}

void ZoomCardFrame::dragEnterEvent(QDragEnterEvent *event)
{
    const NodePtr child = zoom_drop::draggedNode(_stores.board, event);
    if (zoom_drop::acceptMove(event, child && zoom_layout_rules::cardAccepts(*child, _groupId)))
        _setHovered(true);
}

void ZoomCardFrame::dragMoveEvent(QDragMoveEvent *event)
{
    zoom_drop::acceptMove(event, _hovered);
}

void ZoomCardFrame::dragLeaveEvent(QDragLeaveEvent *)
{
    _setHovered(false);
}

void ZoomCardFrame::dropEvent(QDropEvent *event)
{
    // The hover is cleared before the check, so a refused drop ends the glow too. The node is
    // looked up and tested again because the board may have changed since the drag came in.
    _setHovered(false);
    const NodePtr child = zoom_drop::draggedNode(_stores.board, event);
    if (!zoom_drop::acceptMove(event, child && zoom_layout_rules::cardAccepts(*child, _groupId)))
        return;
    // _groupId is empty for the ungrouped card, so a drop there passes no group.
    _stores.board.projects().moveNodeToGroup(child->id, _groupId);
}

void ZoomCardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardBox();
    // Runs between 0 and 1 with the tween and drives both the glow's alpha and the mix of the
    // border colours. The glow is painted before the frame and so lies beneath the card.
    const qreal lit = _glow->value();
    if (lit > 0.01) {
        QColor glow = hoverGlow();
        glow.setAlphaF(float((_look.dark ? 0.25 : 0.15) * lit));
        zoomCardGlow(painter, card.translated(0, 3), glow, 14);
    }
    paintFrame(painter, card, zoomCardRadius, _look.palette.card,
               kit_look::mix(_look.palette.border, hoverBorder(), lit), 1 + lit);
    const QRectF header = headerBox();
    paintHeader(painter, header);
    painter.setPen(QPen(_look.palette.border, 1));
    painter.drawLine(QPointF(card.left() + 1, header.bottom() + 10.5),
                     QPointF(card.right() - 1, header.bottom() + 10.5));
}

ZoomGroupCard::ZoomGroupCard(const ZoomStores &stores, QString groupId, QList<NodePtr> nodes,
                             const Node &parent, const ZoomTileLook &look, QWidget *parent_)
    : ZoomCardFrame(stores, std::move(groupId), std::move(nodes), parent, look, parent_)
{
    // Taps do something in just two header boxes, see tapped(), so the cursor stays an arrow over
    // the card.
    setTappable(true);
    setCursor(Qt::ArrowCursor);
    buildBody();
}

// Read from the store at each call, not kept with the card, which is how refreshTitle() can notice
// a rename.
QString ZoomGroupCard::title() const
{
    return _stores.board.projects().getGroupTitle(_groupId.value_or(QString()));
}

QString ZoomGroupCard::emptyText() const
{
    return _look.translator()(QStringLiteral("zoom_group_empty_group_drag_subnodes"));
}

QRectF ZoomGroupCard::deleteBox() const
{
    const QRectF header = headerBox();
    return QRectF(header.right() - 26, header.center().y() - 13, 26, 26);
}

// The box starts after the icon and is as wide as the title plus 20 for the edit icon, as far as
// the header has room. With a header from 0 to 300 and a pill of 60, the delete box starts at 274
// and room is 274 - 8 - 60 - 8 - 26 - 20 = 152, so the box ends at 198 at most, 8 before the pill.
QRectF ZoomGroupCard::renameBox() const
{
    const QRectF header = headerBox();
    const QFont titleFont = look().font(14, 700);
    const QString count = zoomCardCount(_nodes.size(), _look.translator());
    const qreal pill = QFontMetricsF(look().font(11, 700)).horizontalAdvance(count) + 16;
    const qreal room =
        std::max<qreal>(0, deleteBox().left() - 8 - pill - 8 - (header.left() + 26) - 20);
    const qreal titleWidth = std::min(room, QFontMetricsF(titleFont).horizontalAdvance(title()));
    return QRectF(header.left() + 26, header.top(), titleWidth + 20, header.height());
}

// A rename leaves the node and group ids as they were, so showChildren() does not rebuild for it
// and calls this instead. _shownTitle is what paintHeader() last drew.
void ZoomGroupCard::refreshTitle()
{
    // Only the header: repainting the whole card would repaint every tile in it.
    if (title() != _shownTitle)
        update(headerBox().toAlignedRect());
}

void ZoomGroupCard::paintHeader(QPainter &painter, const QRectF &box)
{
    const KitLook &kit = look();
    _shownTitle = title();
    icon_painter::paint(painter, Icon::Dashboard, QRectF(box.left(), box.center().y() - 9, 18, 18),
                        _look.accent);
    // The title is drawn in the same box that tapped() tests, so the visible title and the area
    // that takes the tap stay together. The last 20 belong to the edit icon.
    const QRectF rename = renameBox();
    const QFont titleFont = kit.font(14, 700);
    painter.setFont(titleFont);
    painter.setPen(_look.palette.text);
    painter.drawText(
        rename.adjusted(0, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(titleFont).elidedText(title(), Qt::ElideRight, rename.width() - 20));
    icon_painter::paint(painter, Icon::Edit,
                        QRectF(rename.right() - 15, rename.center().y() - 6.5, 13, 13),
                        _look.palette.muted);
    QColor pillFill = _look.primary;
    pillFill.setAlphaF(_look.dark ? 0.18f : 0.1f);
    zoomCardPill(painter,
                 QRectF(box.left(), box.top(), deleteBox().left() - 8 - box.left(), box.height()),
                 zoomCardCount(_nodes.size(), _look.translator()), _look.accent, pillFill,
                 kit.font(11, 700));
    icon_painter::paint(painter, Icon::Delete, deleteBox().adjusted(5, 5, -5, -5),
                        _look.palette.muted);
}

void ZoomGroupCard::tapped(const QPointF &point)
{
    if (renameBox().contains(point)) {
        if (onRename)
            onRename(title());
    } else if (deleteBox().contains(point)) {
        if (onDelete)
            onDelete();
    }
}

void ZoomGroupCard::keyPressEvent(QKeyEvent *event)
{
    // The header's two actions from the keyboard.
    if (event->key() == Qt::Key_F2 && onRename) {
        onRename(title());
        return;
    }
    if (event->key() == Qt::Key_Delete && onDelete) {
        onDelete();
        return;
    }
    ZoomCardFrame::keyPressEvent(event);
}

bool ZoomGroupCard::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (deleteBox().contains(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               _look.translator()(QStringLiteral("zoom_group_delete_group")), this);
            return true;
        }
        // Elsewhere on the card an old tip is taken down, and ignoring the event lets the parent
        // widget offer its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return ZoomCardFrame::event(event);
}

ZoomUngroupedCard::ZoomUngroupedCard(const ZoomStores &stores, QList<NodePtr> nodes,
                                     const Node &parent, const ZoomTileLook &look, QWidget *parent_)
    : ZoomCardFrame(stores, std::nullopt, std::move(nodes), parent, look, parent_)
{
    buildBody();
}

void ZoomUngroupedCard::paintHeader(QPainter &painter, const QRectF &box)
{
    const KitLook &kit = look();
    const QColor note = _look.facetColor(QStringLiteral("note"));
    icon_painter::paint(painter, Icon::LayersClear,
                        QRectF(box.left(), box.center().y() - 9, 18, 18), note);
    QColor pillFill = note;
    pillFill.setAlphaF(_look.dark ? 0.18f : 0.1f);
    // The pill is drawn first because its width decides the title's room: the box less 26 for the
    // icon, the pill and a gap of 8.
    const qreal pill = zoomCardPill(painter, box, zoomCardCount(_nodes.size(), _look.translator()),
                                    note, pillFill, kit.font(11, 700));
    const QFont titleFont = kit.font(14, 700);
    painter.setFont(titleFont);
    painter.setPen(_look.palette.text);
    const QRectF titleBox(box.left() + 26, box.top(), box.width() - 26 - pill - 8, box.height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(
                         _look.translator()(QStringLiteral("ungrouped_subnodes")), Qt::ElideRight,
                         titleBox.width()));
}

ZoomGroupedCardsView::ZoomGroupedCardsView(const ZoomStores &stores, const Node &parent,
                                           FileDropHub *hub, QWidget *parent_)
    : ZoomChildrenView(stores, parent,
                       StateAspect::Nodes | StateAspect::Groups | StateAspect::Selection, parent_)
    , _hub(hub)
{
    refresh();
}

// The ids take part in the layout through cardsFor(). An equal list, order included, returns early
// and spares the refresh.
void ZoomGroupedCardsView::setPendingGroupIds(const QStringList &ids)
{
    if (ids == _pending)
        return;
    _pending = ids;
    refresh();
}

void ZoomGroupedCardsView::setActions(const ZoomChildInputs &actions)
{
    // Kept for the cards that _rebuild() makes later, besides being handed to the present ones.
    _actions = actions;
    for (ZoomCardFrame *card : std::as_const(_cards))
        card->setActions(actions);
}

QList<NodePtr> ZoomGroupedCardsView::_children() const
{
    return _stores.board.getChildNodes(_parent.id);
}

QString ZoomGroupedCardsView::emptyTitle() const
{
    return _look.translator()(QStringLiteral("zoom_view_subnodes"),
                              {{QStringLiteral("title"), _parent.title}});
}

QString ZoomGroupedCardsView::emptyHint() const
{
    return _look.translator()(_parent.isGoal() ? QStringLiteral("zoom_goal_empty_hint")
                                               : QStringLiteral("zoom_empty_hint"));
}

ZoomGroupCard *ZoomGroupedCardsView::groupCard(const QString &groupId) const
{
    for (ZoomCardFrame *card : _cards)
        if (auto *group = qobject_cast<ZoomGroupCard *>(card); group && group->groupId() == groupId)
            return group;
    return nullptr;
}

ZoomUngroupedCard *ZoomGroupedCardsView::ungroupedCard() const
{
    for (ZoomCardFrame *card : _cards)
        if (auto *ungrouped = qobject_cast<ZoomUngroupedCard *>(card))
            return ungrouped;
    return nullptr;
}

FileDropZone *ZoomGroupedCardsView::fileZone(const QString &groupId) const
{
    for (const QPointer<FileDropZone> &zone : _zones)
        if (zone && zone->child() == groupCard(groupId))
            return zone;
    return nullptr;
}

void ZoomGroupedCardsView::showChildren(const ZoomTileLook &look)
{
    zoom_layout_rules::CardLayout next = zoom_layout_rules::cardsFor(_children(), _pending);
    // Decides between refreshing and rebuilding, while _layout and _look still hold the former
    // state. Cards count as the same when kinds, group ids and child ids match position by
    // position: a child's changed title passes, while two children swapped in order fail. Dark
    // mode and language force a rebuild because _rebuild() hands some colours and translated texts
    // to its widgets just once.
    const auto sameCards = [&] {
        if (!built() || next.empty != _layout.empty || next.items.size() != _layout.items.size() ||
            look.dark != _look.dark || look.german != _look.german)
            return false;
        for (qsizetype i = 0; i < next.items.size(); ++i) {
            const auto &a = next.items.at(i);
            const auto &b = _layout.items.at(i);
            if (a.kind != b.kind || a.groupId != b.groupId || a.nodes.size() != b.nodes.size())
                return false;
            for (qsizetype j = 0; j < a.nodes.size(); ++j)
                if (a.nodes.at(j)->id != b.nodes.at(j)->id ||
                    a.nodes.at(j)->groupId != b.nodes.at(j)->groupId)
                    return false;
        }
        return true;
    }();
    const bool lookChanged = !(look == _look);
    _layout = std::move(next);
    _look = look;
    if (!sameCards) {
        _rebuild();
        return;
    }
    // Counts frames only, since the new-group area has no entry in _cards. With the items Group,
    // NewGroupArea, Ungrouped, the ungrouped item has to meet card 1, not 2.
    qsizetype card = 0;
    for (const zoom_layout_rules::CardItem &item : std::as_const(_layout.items)) {
        if (item.kind == zoom_layout_rules::CardItem::Kind::NewGroupArea)
            continue;
        ZoomCardFrame *frame = _cards.value(card++);
        if (!frame)
            continue;
        frame->refresh(item.nodes, _parent, _selectedId, _look);
        if (auto *group = qobject_cast<ZoomGroupCard *>(frame))
            group->refreshTitle();
    }
    if (lookChanged)
        update();
}

void ZoomGroupedCardsView::_rebuild()
{
    // These lists point at widgets of the former content, so they are emptied before it is
    // replaced.
    _cards.clear();
    _zones.clear();
    _newGroup = nullptr;
    QWidget *content = freshContent();
    if (_layout.empty) {
        // The empty state is painted by the view itself.
        content->setFixedHeight(260);
        content->show();
        update();
        return;
    }
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    // The cards' glow margins (8 a side) make the 16 between them.
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Holds one cell per item in the same order, whatever the kind, because the rows below refer
    // to items by index.
    QList<QWidget *> cells;
    const bool takesFiles = !_parent.isGoal();
    for (const zoom_layout_rules::CardItem &item : std::as_const(_layout.items)) {
        switch (item.kind) {
        case zoom_layout_rules::CardItem::Kind::Group: {
            auto *card = new ZoomGroupCard(_stores, item.groupId, item.nodes, _parent, _look);
            card->setActions(_actions);
            // The constructor does not take the selection, so this call marks the selected tile.
            card->refresh(item.nodes, _parent, _selectedId, _look);
            // The callbacks outlive this loop and _layout may be replaced meanwhile, so they hold
            // their own copy of the id.
            const QString groupId = item.groupId;
            card->onRename = [this, groupId](const QString &title) {
                if (onRenameGroup)
                    onRenameGroup(groupId, title);
            };
            card->onDelete = [this, groupId] {
                // The members as they stand at the tap.
                QList<Node> members;
                for (const NodePtr &child : _children())
                    if (child->groupId == groupId)
                        members.append(*child);
                if (onDeleteGroup)
                    onDeleteGroup(groupId, members);
            };
            const QString parentId = _parent.id;
            // The drop handler holds the file store itself and watches the view through a
            // QPointer: once the view is gone, the window passed on is null instead of a dangling
            // pointer. The store must outlive the zone.
            StoreFiles *files = &_stores.files;
            QPointer<QWidget> context(this);
            auto *zone = new FileDropZone(
                card,
                [files, context, parentId, groupId](const QList<DroppedFile> &dropped) {
                    node_file_actions::dropFilesOnNodeWithFeedback(
                        files->context(context ? context->window() : nullptr), dropped, parentId,
                        groupId);
                },
                _look.translator()(QStringLiteral("file_drop_attach_to"),
                                   {{QStringLiteral("title"), card->title()}}),
                takesFiles, 12, _hub);
            zone->setContentsMargins(0, 0, 0, 0);
            _zones.append(zone);
            _cards.append(card);
            cells.append(zone);
            break;
        }
        case zoom_layout_rules::CardItem::Kind::Ungrouped: {
            auto *card = new ZoomUngroupedCard(_stores, item.nodes, _parent, _look);
            card->setActions(_actions);
            card->refresh(item.nodes, _parent, _selectedId, _look);
            _cards.append(card);
            cells.append(card);
            break;
        }
        case zoom_layout_rules::CardItem::Kind::NewGroupArea: {
            _newGroup = new ZoomNewGroupDropTarget(
                _stores.board, _look.dark, _look.palette.border, _look.palette.muted,
                [this](const Node &child) {
                    if (onDropIntoNewGroup)
                        onDropIntoNewGroup(child);
                },
                [this] {
                    if (onCreateGroup)
                        onCreateGroup();
                });
            // Sits where a card's frame would, inside the glow margin.
            auto *holder = new QWidget;
            auto *holderLayout = new QVBoxLayout(holder);
            holderLayout->setContentsMargins(8, 8, 8, 0);
            holderLayout->addWidget(_newGroup);
            cells.append(holder);
            break;
        }
        }
    }
    for (qsizetype row = 0; row < _layout.rows.size(); ++row) {
        const auto [leftIndex, rightIndex] = _layout.rows.at(row);
        // Aligned to the top, a short card keeps its own height beside a taller one. A negative
        // right index means that the row has just a left cell.
        grid->addWidget(cells.value(leftIndex), int(row), 0, Qt::AlignTop);
        if (rightIndex >= 0)
            grid->addWidget(cells.value(rightIndex), int(row), 1, Qt::AlignTop);
    }
    // The row after the last one takes the spare height, which keeps the cards at the top.
    grid->setRowStretch(int(_layout.rows.size()), 1);
    content->show();
    update();
}

void ZoomGroupedCardsView::paintEvent(QPaintEvent *)
{
    if (!_layout.empty)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    const QRectF box = rect();
    // Icon, title and hint are all placed from here. In a view 260 high, top is 130 - 80 = 50, so
    // the icon spans 50 to 114, the title 126 to 154 and the hint 160 to 220.
    const qreal top = box.center().y() - 80;
    QColor iconColour = _look.palette.muted;
    iconColour.setAlphaF(0.5f);
    icon_painter::paint(painter, Icon::FolderOpen, QRectF(box.center().x() - 32, top, 64, 64),
                        iconColour);
    const QFont titleFont = kit.font(18, 700);
    painter.setFont(titleFont);
    painter.setPen(_look.palette.text);
    painter.drawText(
        QRectF(box.left() + 16, top + 76, box.width() - 32, 28), Qt::AlignCenter,
        QFontMetricsF(titleFont).elidedText(emptyTitle(), Qt::ElideRight, box.width() - 32));
    painter.setFont(kit.font(13, 400));
    painter.setPen(_look.palette.muted);
    painter.drawText(QRectF(box.left() + 24, top + 110, box.width() - 48, 60),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyHint());
}
