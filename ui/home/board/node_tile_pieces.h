#pragma once

#include "home/board/node_tile_model.h"
#include "look/kit_look.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The fonts of a tile for one family and text scale.
struct NodeTileFonts
{
    QFont title;
    QFont titleDone;
    QFont body;
    QFont bodyMedium;
    QFont bodySemi;
    QFont bodyBold;
    QFont child;
    QFont badge;
    QFont ellipsis;
    QFont zoomCount;
    QFont preview;

    static NodeTileFonts of(const KitLook &look);
    QFont watermark(const KitLook &look, const NodeTileModel &tile) const;
};

// A part of a tile that says something on hover.
struct NodeTileTip
{
    QRectF box;
    QString text;
};

// The tile's companions. They paint into the tile's own canvas; none is a widget, so a board of
// a thousand tiles holds a thousand widgets, not tens of thousands.
struct NodeTileIdentityRow
{
    // The row's height at this width: 0 when there is nothing to show.
    static qreal height(const NodeTileModel &model, const NodeTileFonts &fonts);
    static void paint(QPainter &painter, const NodeTileModel &model, const NodeTileFonts &fonts,
                      const QRectF &box, QList<NodeTileTip> *tips);
};

struct NodeTileMetadataBlock
{
    struct Placed
    {
        int index = 0; // into the model's metadata
        QRectF box;    // relative to the block's top left
    };
    struct Layout
    {
        QList<Placed> items;
        QSizeF size;
    };
    static Layout layout(const NodeTileModel &model, const NodeTileFonts &fonts,
                         const KitLook &look, qreal width);
    static void paint(QPainter &painter, const NodeTileModel &model, const NodeTileFonts &fonts,
                      const KitLook &look, const Layout &layout, const QPointF &topLeft,
                      QList<NodeTileTip> *tips);
};

struct NodeTileZoomButton
{
    static QSizeF size();
    // The count badge over the top-right corner, from a count of 1.
    static QRectF badgeBox(const QRectF &button, qint64 count, const NodeTileFonts &fonts);
    static void paint(QPainter &painter, const NodeTileModel &model, const NodeTileFonts &fonts,
                      const QRectF &button, bool dark);
};

struct NodeTileFooterRow
{
    struct Layout
    {
        NodeTileMetadataBlock::Layout metadata;
        QRectF metadataBox;
        QRectF zoomButton;
        qreal height = 0;
    };
    // Bottom-aligned in the content box.
    static Layout layout(const NodeTileModel &model, const NodeTileFonts &fonts,
                         const KitLook &look, const QRectF &content);
    static void paint(QPainter &painter, const NodeTileModel &model, const NodeTileFonts &fonts,
                      const KitLook &look, const Layout &layout, QList<NodeTileTip> *tips);
};
