#pragma once

#include "look/kit_widget.h"

#include <functional>

class QHBoxLayout;

// One bordered, rounded row of the panel's lists; a tap beside its buttons runs onTap.
class DetailListRow : public KitWidget
{
    Q_OBJECT

public:
    DetailListRow(QColor fill, QColor border, std::function<void()> onTap,
                  QWidget *parent = nullptr);

    QHBoxLayout *line() const { return _line; }
    void setBorder(QColor border, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QColor _fill;
    QColor _border;
    qreal _borderWidth = 1;
    std::function<void()> _onTap;
    QHBoxLayout *_line;
};

namespace detail_list {

// A part of a list that is being built anew: hidden and nameless at once, so that only the new
// one shows and is found, and deleted on the next turn, since the row or button that asked for
// the rebuild may be inside it.
void retire(QWidget *widget);

} // namespace detail_list

// One line of text that ends with an ellipsis when it does not fit.
class DetailElidedLabel : public QWidget
{
    Q_OBJECT

public:
    DetailElidedLabel(const QString &text, QColor colour, QFont font, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    const QFont &textFont() const { return _font; }
    void setLook(const QString &text, QColor colour, const QFont &font);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _colour;
    QFont _font;
};
