#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QString>

#include <functional>

// An entry of an insights card that opens something: a highlight under the pointer, a frame
// with the keyboard focus, and the tap.
class InsightsTappable : public KitWidget
{
    Q_OBJECT

public:
    explicit InsightsTappable(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    // The highlight and focus frame, painted first.
    void paintHighlight(QPainter &painter) const;
    void tapped(const QPointF &point) override;
    void hoverChanged() override { update(); }

private:
    std::function<void()> _onTap;
};

// A tappable line of an insights card: title and subtitle on the left, a figure at the right.
class InsightsTaskLine : public InsightsTappable
{
    Q_OBJECT

public:
    InsightsTaskLine(const QString &title, const QString &subtitle, const QString &trailing,
                     const QColor &trailingColor, std::function<void()> onTap,
                     QWidget *parent = nullptr);

    const QString &title() const { return _title; }
    const QString &subtitle() const { return _subtitle; }
    const QString &trailing() const { return _trailing; }
    const QColor &trailingColor() const { return _trailingColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _title;
    QString _subtitle;
    QString _trailing;
    QColor _trailingColor;
};
