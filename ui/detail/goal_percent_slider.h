#pragma once

#include "look/kit_widget.h"

#include <functional>

// A manual goal's progress from 0 to 100 % in steps of 5 in the accent colour. It stands at the
// value given, which may lie between two steps; a drag or a key moves it onto a step, and each
// new step is reported at once.
class GoalPercentSlider : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int step = 5;

    // The step nearest to a point at x on a track from left to right.
    static int positionAt(qreal x, qreal left, qreal right);
    // The next step up or down from a value, within 0..100: 37 goes to 40 or 35.
    static int stepFrom(int value, bool up);

    GoalPercentSlider(int value, std::function<void(int position)> onChanged,
                      QWidget *parent = nullptr);

    int value() const { return _value; }
    // Shows a value from outside; reports nothing.
    void setValue(int value);
    // Where the track runs in the widget, for pointer positions.
    qreal trackLeft() const;
    qreal trackRight() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _moveTo(int position);

    int _value;
    std::function<void(int)> _onChanged;
    bool _dragging = false;
};
