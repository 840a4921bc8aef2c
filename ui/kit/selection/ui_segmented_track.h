#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

// A track of segments, one per key, the selected one raised on a card-coloured box. The
// optional lists may be shorter than the keys: a segment shows an icon, an icon colour or a
// count only when its position has one.
class UiSegmentedTrack : public KitWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        bool selected = false;
        bool showIcon = false;
        Icon icon = Icon::None;
        QColor iconColour;
        QString label;
        QColor labelColour;
        bool showCount = false;
        QString countText;
        QColor countColour;
        QColor fill;   // transparent when not selected
        QColor border; // transparent when not selected
    };

    struct Inputs
    {
        QStringList keys;
        QStringList labels;
        QString selectedKey;
        QList<Icon> icons;
        QList<QColor> iconColors;
        QVariantList counts;
    };
    static QList<Segment> segmentsFor(const Inputs &input, const KitLook &look);

    using Changed = std::function<void(const QString &key)>;
    UiSegmentedTrack(const QStringList &keys, const QStringList &labels, const QString &selectedKey,
                     Changed onChanged, const QList<Icon> &icons = {},
                     const QList<QColor> &iconColors = {}, const QVariantList &counts = {},
                     QWidget *parent = nullptr);

    void setSelectedKey(const QString &key);
    // Each segment's box, in key order.
    QList<QRectF> segmentBoxes() const;
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;
    int accessibleChildCount() const override;
    KitAccessibility accessibleChild(int index) const override;
    QRect accessibleChildRect(int index) const override;
    bool accessiblePressChild(int index) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<qreal> _segmentWidths() const;

    Inputs _input;
    Changed _onChanged;
};
