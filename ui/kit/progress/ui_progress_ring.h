#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace kit_progress {
// A fraction held to 0..1.
qreal clampFraction(qreal value);
// A fraction as a whole percent, halves rounded upwards.
int percentOf(qreal fraction);
} // namespace kit_progress

// Draws a ring with a stroke of 3 around the centre of an area: the track, the progress arc
// clockwise from twelve o'clock and, with a pace, a short radial tick where progress should be.
struct UiProgressRingPainter
{
    qreal progress = 0; // already clamped
    std::optional<qreal> pace;
    QColor color;
    QColor trackColor;
    QColor tickColor;

    struct Geometry
    {
        QPointF centre;
        qreal radius = 0;
        qreal sweepDegrees = 0; // clockwise; 0 draws no arc
        std::optional<QLineF> tick;
    };
    Geometry geometry(const QSizeF &size) const;
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const UiProgressRingPainter &old) const;
};

// A progress ring of 20 px with a label beside it (board tiles, zoom view, goal tracker).
class UiProgressRing : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal defaultSize = 20;

    struct Parts
    {
        qreal progress = 0;
        bool complete = false;
        QColor ring;
        QColor track;
        QColor tick;
        QColor label;
    };
    static Parts partsFor(qreal progress, bool behind, const KitLook &look);

    // The ring at the box's left, the label after a 5 px gap; for views that draw without
    // child widgets. Gives the width used.
    static qreal paintInto(QPainter &painter, const QPointF &topLeft, qreal progress,
                           std::optional<qreal> pace, bool behind, const QString &label,
                           const KitLook &look, qreal size = defaultSize);
    static QSizeF sizeFor(const QString &label, const KitLook &look, qreal size = defaultSize);

    UiProgressRing(qreal progress, const QString &label, std::optional<qreal> pace = {},
                   bool behind = false, const QString &tooltip = {}, qreal size = defaultSize,
                   QWidget *parent = nullptr);

    void setValues(qreal progress, const QString &label, std::optional<qreal> pace, bool behind,
                   const QString &tooltip);
    // What the ring last drew, so that equal inputs skip the repaint.
    const UiProgressRingPainter &painter() const { return _painter; }

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _rebuild();

    qreal _progress;
    QString _label;
    std::optional<qreal> _pace;
    bool _behind;
    qreal _size;
    UiProgressRingPainter _painter;
};
