#pragma once

#include "home/menus/home_menu_row.h"
#include "icons/icon.h"

#include <functional>

// One entry of the user menu: the icon and the label in their colours, the whole row tappable.
class HomeUserMenuRow : public HomeMenuRow
{
    Q_OBJECT

public:
    HomeUserMenuRow(Icon icon, const QString &label, const QColor &textColor,
                    const QColor &iconColor, std::function<void()> onTap,
                    QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QString _label;
    QColor _textColor;
    QColor _iconColor;
    std::function<void()> _onTap;
};
