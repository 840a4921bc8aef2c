#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_widget.h"
#include "rules/facet_utils.h"

#include <QColor>
#include <QStringList>

#include <functional>

class BoardStore;

// The item's kind label and, for a subnode, a link to its parent with the path above it.
class DetailParentCrumb : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int maxTrail = 8;

    struct Parts
    {
        QString ownKind; // the first kind
        QString ownLabel;
        NodePtr parent;
        QString parentKind;
        QString parentLabel;
        bool ellipsis = false;
        QStringList trail; // topmost first, the parent last
        QString tooltip;
    };
    using Find = std::function<NodePtr(const std::optional<QString> &id)>;
    // Walks up at most maxTrail titles, so a cycle of parent links ends too.
    static Parts partsFor(const Node &node, const Find &find, const Translator &texts);

    DetailParentCrumb(BoardStore &board, const Node &node,
                      std::function<void(NodePtr)> onOpenParent, QWidget *parent = nullptr);

    void setNode(const Node &node);
    const Parts &parts() const { return _parts; }
    // Where the parent link sits, empty without a parent.
    QRectF parentBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;
    bool event(QEvent *event) override;

private:
    struct Geometry;
    Geometry _geometry() const;
    // always: lay out and repaint even for the same words (the look changed).
    void _refresh(bool always);

    BoardStore &_board;
    Node _node;
    std::function<void(NodePtr)> _onOpenParent;
    Parts _parts;
};
