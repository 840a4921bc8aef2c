/*
 * Paints a section title and a thin dividing line, both of fixed height, and describes them to
 * assistive tools. The title's size hint and its painting use the same font and the same space
 * above, so the text fits the height asked for. When the width runs short, the title ends in an
 * ellipsis.
 */
#include "framing/ui_section_header.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal above = 4;
constexpr qreal below = 8;
} // namespace

UiSectionHeader::UiSectionHeader(const QString &text, const QColor &color, QWidget *parent)
    : KitWidget(parent)
    , _text(text)
    , _color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont UiSectionHeader::_font() const
{
    QFont font = look().font(11, 700);
    // Set here for measuring and painting alike; spacing applied in only one of them would make
    // the width wrong.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QSize UiSectionHeader::sizeHint() const
{
    const QFontMetricsF metrics(_font());
    // Rounded up, since a width cut by a fraction of a pixel would already elide the text.
    return QSize(int(std::ceil(metrics.horizontalAdvance(_text))),
                 int(std::ceil(above + metrics.height() + below)));
}

QSize UiSectionHeader::minimumSizeHint() const
{
    // No minimum width: a long title must not keep its window from narrowing.
    return QSize(0, sizeHint().height());
}

void UiSectionHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(_font());
    painter.setPen(_color);
    const QFontMetricsF metrics(_font());
    painter.drawText(QRectF(0, above, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(_text, Qt::ElideRight, width()));
}

UiSectionDivider::UiSectionDivider(QWidget *parent)
    : KitWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

QColor UiSectionDivider::colourFor(const KitLook &look)
{
    return kit_look::withAlpha(look.muted, look.dark ? 0.16 : 0.12);
}

void UiSectionDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Under 8 px of width the line gets length 0 instead of a negative one.
    painter.fillRect(QRectF(4, 0, std::max(0, width() - 8), 1), colourFor(look()));
}

KitAccessibility UiSectionHeader::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Heading;
    // The full text, even while the painted one is elided.
    facts.name = _text;
    return facts;
}

KitAccessibility UiSectionDivider::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Separator;
    return facts;
}
