#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QString>

// A text of the statistics views in the kit's font at a size and weight: one line cut with an
// ellipsis, or wrapped over as many lines as it needs.
class StatText : public KitWidget
{
    Q_OBJECT

public:
    struct Style
    {
        qreal size = 12;
        int weight = 400;
        QColor color;
        bool wrap = false;
        qreal lineHeight = 0; // a multiple of the size; 0: the font's own
    };

    StatText(const QString &text, Style style, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    const QColor &color() const { return _style.color; }
    void setText(const QString &text);
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _style.wrap; }
    int heightForWidth(int width) const override;
    // Where the first line's text stands, from the top.
    qreal baseline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override { updateGeometry(); }

private:
    QFont _font() const;
    qreal _lineHeight() const;

    QString _text;
    Style _style;
};
