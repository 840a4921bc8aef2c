/*
 * Draws slim thumbs over a scroll area in place of its own scroll bars. The hidden bars still hold
 * the range and value: their signals, and the viewport's move and resize events, lead to
 * _follow(), which fits the overlay to the viewport, shows or hides it and asks for a repaint.
 * Painting then reads both bars afresh and lets thumbFor() turn their numbers into a position and
 * length.
 */
#include "framing/ui_scroll_indicator.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

std::optional<UiScrollIndicator::Thumb> UiScrollIndicator::thumbFor(int value, int maximum,
                                                                    int page, qreal track)
{
    if (maximum <= 0 || track <= 0)
        return std::nullopt;
    // The content's length is the range plus one page. With maximum 300, page 100 and track 200
    // the thumb is 200 * 100 / 400 = 50 long; at value 150 it starts at (200 - 50) * 0.5 = 75.
    const qreal total = qreal(maximum) + std::max(page, 1);
    const qreal length =
        std::clamp(track * std::max(page, 1) / total, std::min(minimumThumb, track), track);
    const qreal share = std::clamp(qreal(value) / maximum, 0.0, 1.0);
    return Thumb{(track - length) * share, length};
}

UiScrollIndicator::UiScrollIndicator(QAbstractScrollArea *area)
    : KitWidget(area)
    , _area(area)
{
    setObjectName(QStringLiteral("scrollIndicator"));
    // Clicks and wheel turns go through to the content beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->installEventFilter(this);
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, &UiScrollIndicator::_follow);
        connect(bar, &QScrollBar::valueChanged, this, &UiScrollIndicator::_follow);
    }
    _follow();
}

bool UiScrollIndicator::showsVertical() const
{
    return _area && _area->verticalScrollBar()->maximum() > 0;
}

bool UiScrollIndicator::showsHorizontal() const
{
    return _area && _area->horizontalScrollBar()->maximum() > 0;
}

bool UiScrollIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (_area && watched == _area->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        _follow();
    // The event is only observed, so the viewport still gets it.
    return false;
}

void UiScrollIndicator::_follow()
{
    if (!_area)
        return;
    // The viewport's geometry is in the area's coordinates, which are also this child's.
    setGeometry(_area->viewport()->geometry());
    raise();
    setVisible(showsVertical() || showsHorizontal());
    update();
}

void UiScrollIndicator::paintEvent(QPaintEvent *)
{
    if (!_area)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(look().muted, look().dark ? 0.55 : 0.45));
    const qreal radius = thickness / 2;
    const bool both = showsVertical() && showsHorizontal();
    // With both thumbs showing, each track ends 7 px earlier so that they don't meet in the
    // corner.
    const qreal corner = both ? thickness + inset : 0;
    const QScrollBar *v = _area->verticalScrollBar();
    if (const std::optional<Thumb> thumb =
            thumbFor(v->value(), v->maximum(), v->pageStep(), height() - 2 * inset - corner))
        painter.drawRoundedRect(
            QRectF(width() - inset - thickness, inset + thumb->start, thickness, thumb->length),
            radius, radius);
    const QScrollBar *h = _area->horizontalScrollBar();
    if (const std::optional<Thumb> thumb =
            thumbFor(h->value(), h->maximum(), h->pageStep(), width() - 2 * inset - corner))
        painter.drawRoundedRect(
            QRectF(inset + thumb->start, height() - inset - thickness, thumb->length, thickness),
            radius, radius);
}
