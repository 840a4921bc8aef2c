/*
 * Builds and paints the card that describes one day of a line chart. contentFor() turns the
 * chart's days and series into plain texts, setContent() stores them and sizes the widget, and
 * placeCard() positions it. The widget is larger than the visible card by shadowRoom on each side,
 * so positions passed in and out refer to the card and are converted. cardHeight() and
 * paintEvent() step through the rows in the same way and must be changed together.
 */
#include "console/admin_chart_tooltip.h"

#include "time/date_utils.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal tooltipPadX = 10;
constexpr qreal tooltipPadY = 8;
constexpr qreal tooltipLineGap = 4;
constexpr qreal tooltipShadowDrop = 4;

} // namespace

AdminChartTooltip::Content AdminChartTooltip::contentFor(const QList<QDateTime> &days,
                                                         const QList<AdminChartSeries> &series,
                                                         qsizetype index, const Translator &texts)
{
    Content content;
    // An index outside the days gives content without title or rows.
    if (index < 0 || index >= days.size())
        return content;
    const QDateTime &day = days.at(index);
    content.title = date_utils::weekdayLong(day.date().dayOfWeek(), texts.isGerman()) +
                    QStringLiteral(", ") + date_utils::formatDayMonthYear(day);
    for (const AdminChartSeries &line : series) {
        // A series that ends early gets no row: with three values, index 2 is shown and index 3 is
        // left out.
        if (index >= line.values.size())
            continue;
        Row row;
        row.color = line.color;
        row.label = line.label;
        row.value = index < line.valueLabels.size() ? line.valueLabels.at(index)
                                                    : QString::number(line.values.at(index));
        // value() returns an empty string past the end of the list, so details may be shorter than
        // the values; at() would not allow that.
        row.detail = line.details.value(index);
        content.rows.append(row);
    }
    return content;
}

AdminChartTooltip::AdminChartTooltip(QWidget *parent)
    : KitWidget(parent)
{
    // Mouse events pass through to what lies beneath, so the card does not take the pointer away
    // when it appears under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("adminChartTooltip"));
}

void AdminChartTooltip::setContent(const Content &content)
{
    // Equal content skips the resize and the repaint.
    if (content == _content)
        return;
    _content = content;
    resize(cardWidth + 2 * shadowRoom, cardHeight() + 2 * shadowRoom);
    update();
}

void AdminChartTooltip::placeCard(const QPoint &topLeft)
{
    // Moves the widget up and left by the shadow's margin so that the card itself lands on
    // topLeft; cardGeometry() adds the margin back.
    move(topLeft - QPoint(shadowRoom, shadowRoom));
}

QRect AdminChartTooltip::cardGeometry() const
{
    return QRect(pos() + QPoint(shadowRoom, shadowRoom), QSize(cardWidth, cardHeight()));
}

// Adds up what paintEvent() draws. Two rows, one of them with a detail, give 16 for the padding,
// the title, twice 4 plus a row, and once 4 plus a detail line. Rounded up so that the last line
// is not cut off.
int AdminChartTooltip::cardHeight() const
{
    const KitLook &kit = look();
    const qreal title = QFontMetricsF(kit.font(11, 600)).height();
    const qreal row = QFontMetricsF(kit.font(12, 700)).height();
    const qreal detail = QFontMetricsF(kit.font(11, 400)).height();
    qreal height = 2 * tooltipPadY + title;
    for (const Row &entry : _content.rows) {
        height += tooltipLineGap + row;
        if (!entry.detail.isEmpty())
            height += tooltipLineGap + detail;
    }
    return int(std::ceil(height));
}

void AdminChartTooltip::lookChanged()
{
    // Other fonts can change the card's height even though the content is the same.
    resize(cardWidth + 2 * shadowRoom, cardHeight() + 2 * shadowRoom);
    update();
}

void AdminChartTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    const QRectF card(shadowRoom, shadowRoom, cardWidth, cardHeight());

    // A soft shadow 4 below the card: rings of fading black, 12 % at the card's edge.
    painter.setPen(Qt::NoPen);
    constexpr int rings = 6;
    // The rings overlap and their black adds up. Each has alpha 255 * 0.12 / 6 = 5.1, rounded to
    // 5, so all six together come to roughly 30 of 255. The spread runs from half of shadowRoom
    // down to a twelfth of it, which makes the outside faintest.
    for (int i = rings; i >= 1; --i) {
        const qreal spread = qreal(i) * shadowRoom / rings / 2;
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * 0.12 / rings))));
        painter.drawRoundedRect(
            card.translated(0, tooltipShadowDrop).adjusted(-spread, -spread, spread, spread),
            8 + spread, 8 + spread);
    }
    // Drawn after the shadow, so that the card covers the dark middle of the rings.
    paintFrame(painter, card, 8, kit.card, kit.divider);

    const QFont titleFont = kit.font(11, 600);
    const QFont labelFont = kit.font(12, 400);
    const QFont valueFont = kit.font(12, 700);
    const QFont detailFont = kit.font(11, 400);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal left = card.left() + tooltipPadX;
    const qreal inner = cardWidth - 2 * tooltipPadX;
    qreal y = card.top() + tooltipPadY;

    painter.setFont(titleFont);
    painter.setPen(kit.muted);
    painter.drawText(QPointF(left, y + titleMetrics.ascent()),
                     titleMetrics.elidedText(_content.title, Qt::ElideRight, inner));
    y += titleMetrics.height();

    // The bold value font sets the row's height, as in cardHeight(); the bar and the label are
    // centred within it.
    const qreal rowHeight = valueMetrics.height();
    for (const Row &row : _content.rows) {
        y += tooltipLineGap;
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.color);
        painter.drawRoundedRect(QRectF(left, y + rowHeight / 2 - 1.5, 10, 3), 2, 2);
        const qreal valueWidth = valueMetrics.horizontalAdvance(row.value);
        const qreal labelLeft = left + 10 + 6;
        // The value is measured first and drawn in full; the label gets the rest, less a gap of 6,
        // and is shortened to fit. A very wide value would make this negative, so it stops at 0.
        const qreal labelWidth = std::max(0.0, left + inner - valueWidth - 6 - labelLeft);
        // For a row 16 high and a label font 14 high with an ascent of 11, the baseline lies 1 +
        // 11 = 12 below the row's top.
        const qreal baseline = y + (rowHeight - labelMetrics.height()) / 2 + labelMetrics.ascent();
        painter.setFont(labelFont);
        painter.setPen(kit.muted);
        painter.drawText(QPointF(labelLeft, baseline),
                         labelMetrics.elidedText(row.label, Qt::ElideRight, labelWidth));
        painter.setFont(valueFont);
        painter.setPen(kit.onSurface);
        painter.drawText(QPointF(left + inner - valueWidth, y + valueMetrics.ascent()), row.value);
        y += rowHeight;
        // No space is used up for a missing detail, which matches the check in cardHeight().
        if (row.detail.isEmpty())
            continue;
        y += tooltipLineGap;
        painter.setFont(detailFont);
        painter.setPen(kit.muted);
        // The indent of 16 is the bar's 10 plus the gap of 6, which lines the detail up with the
        // label above it.
        painter.drawText(QPointF(left + 16, y + detailMetrics.ascent()),
                         detailMetrics.elidedText(row.detail, Qt::ElideRight, inner - 16));
        y += detailMetrics.height();
    }
}
