#pragma once

#include "look/kit_accessible.h"
#include "look/kit_look.h"

#include <QPixmap>
#include <QWidget>

#include <initializer_list>

namespace kit_picture {

// A clear picture the widget's size at its pixel ratio, for a paint kept and copied later.
QPixmap blankFor(const QWidget &widget);

} // namespace kit_picture

namespace kit_stacking {

// Raises the widgets, siblings in this order, over the others unless they already lie on top
// so: a raise repaints all the raised widget covers, even when the order stays the same.
void keepOnTop(std::initializer_list<QWidget *> widgets);

} // namespace kit_stacking

// The base of the painted shared controls: it follows the kit's look provider (theme, language,
// text scale), tracks the pointer, and turns a click or Enter/Space into tapped(). The controls
// paint from look() and lay out from pure functions.
class KitWidget : public QWidget, public KitAccessible
{
    Q_OBJECT

public:
    explicit KitWidget(QWidget *parent = nullptr);

    const KitLook &look() const { return _look; }
    // Replaces the look the control was following; it no longer follows the provider.
    void setLook(const KitLook &look);
    bool isHovered() const { return _hovered; }

    // A rounded box with its border drawn inside the box (a transparent border draws nothing).
    static void paintFrame(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                           const QColor &border, qreal borderWidth = 1);

    // A tappable control is a button named by its tooltip unless it says more; others are
    // plain containers.
    KitAccessibility accessibility() const override;
    bool accessiblePress() override;

protected:
    // A tap at a point of the control (keyboard taps come at the centre).
    virtual void tapped(const QPointF &point) { Q_UNUSED(point); }
    // Called after the look changed, before the repaint.
    virtual void lookChanged() {}
    virtual void hoverChanged() {}
    // Whether the control reacts to taps at all (tap handling, cursor and focus follow it).
    void setTappable(bool on);
    bool isTappable() const { return _tappable; }
    // A thin accent frame when the control has keyboard focus.
    void paintFocusFrame(QPainter &painter, const QRectF &box, qreal radius) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Before each paint: assistive technology hears what the repaint shows anew.
    bool event(QEvent *event) override;

private:
    void _refreshLook(const KitLook &look);

    KitLook _look;
    bool _following = true;
    bool _hovered = false;
    bool _pressed = false;
    bool _tappable = false;
};
