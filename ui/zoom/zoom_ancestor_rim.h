#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QString>

#include <functional>

class KitTween;

// One level above the current one, as a rim whose top band shows above the zoom window: an
// upward arrow and the level's title. Hovering lifts it and lights it in the accent colour; a
// tap goes back to that level.
class ZoomAncestorRim : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int lift = 3;

    struct Colors
    {
        QColor fill;
        QColor border;
        QColor hover;
        QColor text;
    };

    ZoomAncestorRim(QString title, Colors colors, const Translator &texts,
                    std::function<void()> onTap, QWidget *parent = nullptr);

    const QString &title() const { return _title; }
    // The rim's box (60 high) in its parent; the widget reaches 3 px higher for the lift.
    void setBox(const QRectF &box);
    // 0 at rest .. 1 hovered.
    qreal hoverProgress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged() override;
    void tapped(const QPointF &point) override;

private:
    QString _title;
    Colors _colors;
    std::function<void()> _onTap;
    KitTween *_hover;
};
