#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QList>

#include <functional>

// A wrapping row of round colour swatches: the badge colours of an account, the colours of
// workspaces and projects, the seed and glow colours. The owner says which swatch is selected
// (its own rule of sameness); the selected one has a white ring, a glow in its colour and a
// white check. A tap, or the arrow keys, choose.
class UiSwatchRow : public KitWidget
{
    Q_OBJECT

public:
    struct Geometry
    {
        int diameter = 30;
        int gap = 8;
        qreal ring = 2.5;
        // Room around each circle for its ring and glow.
        int pad = 5;
        // How far the selected swatch's glow reaches past its circle.
        qreal glow = 4;
        // The check's inset on each side, as a share of the diameter.
        qreal markInset = 0.22;
    };

    UiSwatchRow(QList<QColor> colours, Geometry geometry, QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return _selected; }
    int count() const { return int(_colours.size()); }
    // The swatch's box at the given width; empty for an index out of range.
    QRect swatchRect(int index, int width) const;

    std::function<void(int index)> onChosen;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    int _perRow(int width) const;
    void _choose(int index);

    QList<QColor> _colours;
    Geometry _geometry;
    int _selected = -1;
};
