#pragma once

#include "look/kit_widget.h"

#include <functional>

// Three stars for an item's priority; tapping the highest filled star clears it.
class UiPriorityStarsInline : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal starPx = 17;
    static constexpr qreal inset = 2;

    struct Star
    {
        bool filled = false;
        QColor colour;
    };
    static QList<Star> starsFor(int value, const KitLook &look);
    // What a tap on star n (1..3) reports for the current value.
    static int tapResult(int value, int n);

    UiPriorityStarsInline(int value, std::function<void(int)> onChanged, QWidget *parent = nullptr);

    void setValue(int value);
    // Star n's box (1..3).
    QRectF starBox(int n) const;
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;
    int accessibleChildCount() const override;
    KitAccessibility accessibleChild(int index) const override;
    QRect accessibleChildRect(int index) const override;
    bool accessiblePressChild(int index) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;
    void lookChanged() override;

private:
    int _value;
    std::function<void(int)> _onChanged;
};
