/*
 * Lays out and paints a chart's legend as entries that wrap like words in a text. entryOrigins()
 * alone decides where entries go; the height calculation and the painting both use it, so the
 * space asked for matches what is drawn. Changes to the series or the look call updateGeometry(),
 * because both can change the number or height of the lines.
 */
#include "console/admin_chart_legend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal legendSwatchWidth = 14;
constexpr qreal legendSwatchGap = 6;
constexpr qreal legendEntryGap = 14;
constexpr qreal legendRowGap = 4;

} // namespace

AdminChartLegend::AdminChartLegend(QWidget *parent)
    : KitWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, so that they ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdminChartLegend::setSeries(const QList<AdminChartSeries> &series)
{
    _series = series;
    updateGeometry();
    update();
}

qreal AdminChartLegend::_lineHeight() const
{
    return QFontMetricsF(look().font(11.5, 600)).height();
}

qreal AdminChartLegend::_entryWidth(const AdminChartSeries &line) const
{
    return legendSwatchWidth + legendSwatchGap +
           QFontMetricsF(look().font(11.5, 600)).horizontalAdvance(line.label);
}

QList<QPointF> AdminChartLegend::entryOrigins(qreal width) const
{
    QList<QPointF> origins;
    qreal x = 0;
    qreal y = 0;
    for (const AdminChartSeries &line : _series) {
        const qreal entry = _entryWidth(line);
        // At width 200, entries of 80, 90 and 60 start at 0 and 94 on the first line; the third
        // would reach 198 + 60 = 258 and wraps. The check x > 0 keeps an entry wider than the
        // whole legend from leaving an empty line above it.
        if (x > 0 && x + entry > width) {
            x = 0;
            y += _lineHeight() + legendRowGap;
        }
        origins.append(QPointF(x, y));
        x += entry + legendEntryGap;
    }
    return origins;
}

int AdminChartLegend::heightForWidth(int width) const
{
    const QList<QPointF> origins = entryOrigins(width);
    if (origins.isEmpty())
        return 0;
    return int(std::ceil(origins.last().y() + _lineHeight()));
}

QSize AdminChartLegend::sizeHint() const
{
    // The width for everything on one line. The gap after the last entry is counted too, which
    // leaves a little spare room.
    qreal width = 0;
    for (const AdminChartSeries &line : _series)
        width += _entryWidth(line) + legendEntryGap;
    return QSize(int(std::ceil(width)), int(std::ceil(_lineHeight())));
}

QSize AdminChartLegend::minimumSizeHint() const
{
    // Asks for the height needed at the current width, while the width itself may shrink to
    // nothing.
    return QSize(0, heightForWidth(width()));
}

void AdminChartLegend::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = kit.font(11.5, 600);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QList<QPointF> origins = entryOrigins(width());
    for (qsizetype i = 0; i < _series.size(); ++i) {
        const QPointF &at = origins.at(i);
        const qreal middle = at.y() + metrics.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(_series.at(i).color);
        painter.drawRoundedRect(QRectF(at.x(), middle - 1.5, legendSwatchWidth, 3), 1.5, 1.5);
        painter.setPen(kit.muted);
        // Drawing at a point sets the text's baseline, hence the ascent added to the line's top.
        painter.drawText(
            QPointF(at.x() + legendSwatchWidth + legendSwatchGap, at.y() + metrics.ascent()),
            _series.at(i).label);
    }
}
