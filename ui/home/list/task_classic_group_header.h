#pragma once

#include "look/kit_widget.h"

#include <functional>

class KitTween;

// The header of a date group of the classic list: a chevron, the label in capitals, the count and
// the summed time. Its strip has the page's colour, so rows scrolling under it while it is pinned
// stay hidden. A tap (or Enter) collapses or expands the group.
class TaskClassicGroupHeader : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int turnMs = 150;
    static constexpr int stripHeight = 44;

    struct Inputs
    {
        QString label;
        qint64 count = 0;
        qint64 minutes = 0; // 0: no time shown
        bool collapsed = false;
        bool overdue = false;

        bool operator==(const Inputs &) const = default;
    };

    explicit TaskClassicGroupHeader(std::function<void()> onToggle, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return _inputs; }
    // The time text, empty without minutes.
    QString timeText() const;
    // The chevron's turn in degrees: 0 points down, -90 right.
    qreal chevronAngle() const;

    QSize sizeHint() const override { return QSize(320, stripHeight); }

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QRectF _line() const;

    std::function<void()> _onToggle;
    Inputs _inputs;
    bool _hasInputs = false;
    KitTween *_turn;
};
