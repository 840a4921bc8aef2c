#pragma once

#include "look/kit_widget.h"

#include <QPointer>

#include <optional>

class QAbstractScrollArea;

// The kit's thin scroll indicator: a slim rounded thumb along the right and bottom edges of a
// scroll area, shown only while its content lies beyond an edge. It lies over the area, takes
// no clicks and stands in for the stock bars, which the area turns off.
class UiScrollIndicator : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal thickness = 4;
    static constexpr qreal inset = 3;
    static constexpr qreal minimumThumb = 24;

    // Where the thumb lies along a track of the given length, as (start, length); none when
    // everything shows (maximum 0). Value and maximum as the scroll bar counts them, page the
    // visible length.
    struct Thumb
    {
        qreal start = 0;
        qreal length = 0;
    };
    static std::optional<Thumb> thumbFor(int value, int maximum, int page, qreal track);

    explicit UiScrollIndicator(QAbstractScrollArea *area);

    // Whether a thumb shows now, across (vertical) or along (horizontal) the area.
    bool showsVertical() const;
    bool showsHorizontal() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _follow();

    QPointer<QAbstractScrollArea> _area;
};
