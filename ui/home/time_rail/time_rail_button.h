#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

class QTimer;

// One control of the time rail's header: an icon and/or a short text, optionally in a small
// framed box, with a tap action. While busy the icon gives way to a turning 12 px ring and taps
// do nothing. Its colours come from the rail, which follows the state's look.
class TimeRailButton : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        Icon icon = Icon::None;
        // A 5 px dot in the foreground colour instead of an icon.
        bool dot = false;
        QString text;
        QColor foreground;
        QColor iconColor;
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        qreal fontPx = 12;
        int fontWeight = 600;
        // A set width (at the text scale 1) with the text centred, widened for a text that
        // needs more; 0 sizes to the content.
        int fixedWidth = 0;
        bool busy = false;
        // False: the tap action rests, and the control reads as a plain marker.
        bool tappable = true;

        bool operator==(const Parts &) const = default;
    };

    explicit TimeRailButton(std::function<void()> onTap = {}, QWidget *parent = nullptr);

    // Repaints only when something shown changed.
    void setParts(const Parts &parts);
    const Parts &parts() const { return _parts; }
    bool isBusy() const { return _parts.busy; }

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void hoverChanged() override { update(); }

private:
    std::function<void()> _onTap;
    Parts _parts;
    QTimer *_spin;
    int _spinStep = 0;
};
