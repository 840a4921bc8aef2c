#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <optional>

// The small chip of the quick-capture line; owners wrap it in their own menu button.
class UiQuickChip : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal maxLabelWidth = 170;

    struct Parts
    {
        QColor foreground;
        QColor fill;   // transparent when inactive
        QColor border; // transparent when active
    };
    static Parts partsFor(bool active, const std::optional<QColor> &colour, const KitLook &look);

    UiQuickChip(Icon icon, const QString &label, bool active, std::optional<QColor> colour = {},
                QWidget *parent = nullptr);

    // The label as drawn: cut with an ellipsis at 170 px.
    QString shownLabel() const;
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon _icon;
    QString _label;
    bool _active;
    std::optional<QColor> _colour;
};
