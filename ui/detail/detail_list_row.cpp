/*
 * Draws the framed rows of the panel's lists and the single-line labels that shorten themselves,
 * and takes down list parts that are being replaced. A row only supplies the frame, the tap and an
 * empty horizontal layout; its contents are added from outside through line().
 */
#include "detail/detail_list_row.h"

#include <QHBoxLayout>
#include <QPainter>

void detail_list::retire(QWidget *widget)
{
    widget->hide();
    widget->setObjectName(QString());
    widget->deleteLater();
}

DetailListRow::DetailListRow(QColor fill, QColor border, std::function<void()> onTap,
                             QWidget *parent)
    : KitWidget(parent)
    , _fill(fill)
    , _border(border)
    , _onTap(std::move(onTap))
    , _line(new QHBoxLayout(this))
{
    _line->setContentsMargins(10, 6, 6, 6);
    _line->setSpacing(8);
    // Without a callback the row is not tappable at all; the callback is set only here, so this
    // holds for the row's whole life.
    setTappable(bool(_onTap));
}

void DetailListRow::setBorder(QColor border, qreal width)
{
    _border = border;
    _borderWidth = width;
    update();
}

void DetailListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    paintFrame(painter, box, 10, _fill, _border, _borderWidth);
    if (hasFocus())
        paintFocusFrame(painter, box, 10);
}

void DetailListRow::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

DetailElidedLabel::DetailElidedLabel(const QString &text, QColor colour, QFont font,
                                     QWidget *parent)
    : QWidget(parent)
    , _text(text)
    , _colour(colour)
    , _font(std::move(font))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The accessible name carries the full text, since the painted one may be cut.
    setAccessibleName(text);
}

void DetailElidedLabel::setLook(const QString &text, QColor colour, const QFont &font)
{
    // An equal look returns early, which spares a new layout and repaint on refreshes that change
    // nothing.
    if (text == _text && colour == _colour && font == _font)
        return;
    _text = text;
    _colour = colour;
    _font = font;
    setAccessibleName(text);
    // The size hint is measured from the text and the font, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize DetailElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(_font);
    return QSize(metrics.horizontalAdvance(_text), metrics.height());
}

QSize DetailElidedLabel::minimumSizeHint() const
{
    // The small minimum lets a layout squeeze the label below its text width; the ellipsis in
    // paintEvent then makes up for the missing room.
    return QSize(20, QFontMetrics(_font).height());
}

void DetailElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(_font);
    painter.setPen(_colour);
    const QFontMetrics metrics(_font);
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(_text, Qt::ElideRight, width()));
}
