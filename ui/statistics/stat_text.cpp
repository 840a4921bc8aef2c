/*
 * Shows one text in the kit's font, on a single line or wrapped over the width it is given. The
 * wrap flag of the style decides the size policy, the height reported to the layout and the way of
 * painting, so these have to change together.
 */
#include "statistics/stat_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

StatText::StatText(const QString &text, Style style, QWidget *parent)
    : KitWidget(parent)
    , _text(text)
    , _style(style)
{
    if (_style.wrap) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

void StatText::setText(const QString &text)
{
    // An equal text returns early and causes neither a new layout nor a repaint.
    if (text == _text)
        return;
    _text = text;
    updateGeometry();
    update();
}

void StatText::setColor(const QColor &color)
{
    _style.color = color;
    update();
}

QFont StatText::_font() const
{
    return look().font(_style.size, _style.weight);
}

qreal StatText::_lineHeight() const
{
    const QFontMetricsF metrics(_font());
    // The factor can only enlarge the line: at a pixel size of 32 and a factor of 1.0, a font
    // taller than 32 keeps its own height.
    if (_style.lineHeight > 0)
        return std::max(metrics.height(), _font().pixelSize() * _style.lineHeight);
    return metrics.height();
}

qreal StatText::baseline() const
{
    const QFontMetricsF metrics(_font());
    // Half of the extra height goes above the text: a line of 20 with a font height of 16 and an
    // ascent of 12 gives 2 + 12 = 14.
    return (_lineHeight() - metrics.height()) / 2 + metrics.ascent();
}

QSize StatText::sizeHint() const
{
    const QFontMetricsF metrics(_font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(_text))), int(std::ceil(_lineHeight())));
}

QSize StatText::minimumSizeHint() const
{
    return QSize(0, _style.wrap ? heightForWidth(width()) : sizeHint().height());
}

int StatText::heightForWidth(int width) const
{
    if (!_style.wrap)
        return sizeHint().height();
    const QFontMetricsF metrics(_font());
    // The huge box height leaves the width as the only limit for wrapping.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, std::max(width, 1), 1e6),
                                            Qt::TextWordWrap | Qt::AlignLeft, _text);
    return int(std::ceil(box.height()));
}

void StatText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(_font());
    painter.setPen(_style.color);
    if (_style.wrap) {
        painter.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, _text);
        return;
    }
    const QFontMetricsF metrics(_font());
    painter.drawText(QPointF(0, baseline()),
                     metrics.elidedText(_text, Qt::ElideRight, qreal(width())));
}
