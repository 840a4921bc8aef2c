#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

class KitTween;

// One entry of the settings window's sidebar: icon, label and an optional count badge in a
// rounded box. Selected, the box is tinted and framed in the accent, the icon takes the accent
// and the label turns bold in the text colour; otherwise both are muted on a clear box. The
// change between the two looks takes 140 ms. A tap anywhere on the row runs onTap.
class SettingsSidebarItem : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int height = 38;
    static constexpr int transitionMs = 140;

    SettingsSidebarItem(Icon icon, const QString &label, bool isDark, bool selected,
                        const QColor &accent, const QColor &textColour, const QColor &mutedColour,
                        std::function<void()> onTap, std::optional<int> badge = std::nullopt,
                        QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    bool isSelected() const { return _selected; }
    const std::optional<int> &badge() const { return _badge; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QString _label;
    bool _isDark;
    bool _selected;
    QColor _accent;
    QColor _text;
    QColor _muted;
    std::function<void()> _onTap;
    std::optional<int> _badge;
    KitTween *_share;
};
