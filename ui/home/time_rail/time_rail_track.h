#pragma once

#include "home/time_rail/time_rail_model.h"

#include <QColor>
#include <QWidget>

#include <functional>

// The rail's track under its header: the work band and shaded hours, the hour grid, one block
// per meeting, the now line, and the hour labels beneath. It paints the model's geometry; a tap
// on a block hands out its meeting.
class TimeRailTrack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelRowHeight = 9;
    static constexpr int labelGap = 1;

    struct Colours
    {
        bool dark = false;
        QColor rail;
        QColor danger;
        QColor frame;
        QColor border;
        QColor grid;
        QColor label;
        QColor shade;
        QColor title;
        QString fontFamily;
        qreal textScale = 1;

        bool operator==(const Colours &) const = default;
    };

    explicit TimeRailTrack(QWidget *parent = nullptr);

    // Repaints only when what the track shows changed (a new now minute, other meetings, hours
    // or colours); a rebuild of the same values paints nothing.
    void setModel(const TimeRailModel &model, const Colours &colours);
    const TimeRailModel &model() const { return _model; }
    // The geometry at the track's present size.
    TimeRailModel::Track geometry() const;
    // The track's own rectangle inside the widget (without the label row).
    QRectF trackRect() const;
    // The tooltip at a point of the widget: a block's, else the work band's, else none.
    QString toolTipAt(const QPoint &point) const;

    std::function<void(const Meeting &meeting)> onBlockTapped;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int _blockAt(const QPoint &point) const;

    TimeRailModel _model;
    Colours _colours;
    QString _paintKey;
    int _pressedBlock = -1;
};
