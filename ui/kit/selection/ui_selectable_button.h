#pragma once

#include "look/kit_widget.h"

#include <functional>

class QPainter;

// A labelled control that runs its action on a tap and may stand selected. The pill, the tab,
// the compact button and the settings chip are kinds of it that differ only in how they size
// and paint themselves. Its owner rebuilds it; it does not follow the state by itself.
class UiSelectableButton : public KitWidget
{
    Q_OBJECT

public:
    const QString &label() const { return _label; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

protected:
    UiSelectableButton(const QString &label, bool selected, std::function<void()> onTap,
                       QWidget *parent);

    bool hasAction() const { return bool(_onTap); }
    void setAction(std::function<void()> onTap) { _onTap = std::move(onTap); }
    void tapped(const QPointF &point) override;

    // Named by the label and pressable; the role tells the kind.
    KitAccessibility labelFacts(QAccessible::Role role) const;
    // The label's advance and the font's height with the padding added, rounded up.
    QSize labelSize(const QFont &font, qreal padX, qreal padY) const;
    // The frame, the focus frame at its edge and the label centred in the box.
    void paintLabelled(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                       const QColor &border, qreal borderWidth, const QFont &font,
                       const QColor &text) const;

private:
    QString _label;
    bool _selected;
    std::function<void()> _onTap;
};
