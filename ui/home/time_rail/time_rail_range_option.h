#pragma once

#include "look/kit_widget.h"

#include <functional>

// One choice of the rail's range window: a radio mark, its label (bold when marked) and the
// hours it stands for at the right; tinted in the accent colour while marked.
class TimeRailRangeOption : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QString label;
        QString hours;
        bool selected = false;
        QColor accent;

        bool operator==(const Parts &) const = default;
    };

    explicit TimeRailRangeOption(std::function<void()> onTap, QWidget *parent = nullptr);

    void setParts(const Parts &parts);
    const Parts &parts() const { return _parts; }
    QSize sizeHint() const override;

    // The radio mark of a row, shared with the custom box.
    static void paintRadio(QPainter &painter, const QPointF &centre, bool selected,
                           const QColor &accent, const QColor &idle);
    // The tinted fill and border of a marked choice, the plain ones otherwise.
    static void paintChoiceFrame(QPainter &painter, const QRectF &box, bool selected,
                                 const QColor &accent, qreal tint, const KitLook &look);

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void hoverChanged() override { update(); }

private:
    std::function<void()> _onTap;
    Parts _parts;
};
