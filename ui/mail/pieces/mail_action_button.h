#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

class QTimer;

// The buttons of the inbox and the meeting windows: filled in a colour with a white label, or
// outlined in it; while busy a small turning arc stands in for the icon and the button does
// not react.
class MailActionButton : public KitWidget
{
    Q_OBJECT

public:
    enum class Style { Filled, Outlined, Plain };

    struct Parts
    {
        QString label;
        Icon icon = Icon::None;
        QColor colour;
        Style style = Style::Filled;
        bool busy = false;
        bool enabled = true;
        bool operator==(const Parts &) const = default;
    };

    explicit MailActionButton(std::function<void()> onPressed, QWidget *parent = nullptr);

    // Repaints only when the parts changed.
    void setParts(const Parts &parts);
    const Parts &parts() const { return _parts; }
    // Whether a press now does anything.
    bool reacts() const { return _parts.enabled && !_parts.busy; }
    void setHeight(int height);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _follow();

    std::function<void()> _onPressed;
    Parts _parts;
    int _height = 34;
    QTimer *_spin;
    int _angle = 0;
};
