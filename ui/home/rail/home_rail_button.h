#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

// A rail button: a 40 px rounded square with its icon, tinted while active, with a marker bar
// just left of it. The widget spans the rail's width so the marker has room.
class HomeRailButton : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 60;

    HomeRailButton(Icon icon, const QString &label, std::function<void()> onTap,
                   QWidget *parent = nullptr);

    void setIcon(Icon icon);
    void setLabel(const QString &label);
    void setActive(bool active);
    void setColours(const QColor &active, const QColor &inactive);
    bool isActive() const { return _active; }
    Icon icon() const { return _icon; }
    // The 40 px tap square inside the widget.
    QRectF square() const;

    KitAccessibility accessibility() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QString _label;
    std::function<void()> _onTap;
    bool _active = false;
    QColor _activeColour;
    QColor _inactiveColour;
};
