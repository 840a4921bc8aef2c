/*
 * Draws a row of equal columns, each with an amount, a bar and a month name, straight from the
 * stored list. The list is read through shown(), which keeps only the last months, so an index
 * means a position in that shortened list and not in the full one. Bars are scaled to the largest
 * shown value, gross or net as _showNet says. Painting and tooltips divide the width in the same
 * way, so the pointer finds the month drawn under it.
 */
#include "console/admin_month_bars.h"

#include "app_translations.h"
#include "rules/money_utils.h"
#include "time/date_utils.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

AdminMonthBars::AdminMonthBars(const QList<AdminRevenueMonth> &months, int maxMonths, int barHeight,
                               bool showNet, QWidget *parent)
    : KitWidget(parent)
    , _months(months)
    , _maxMonths(maxMonths)
    , _barHeight(barHeight)
    , _showNet(showNet)
{
    setObjectName(QStringLiteral("adminMonthBars"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void AdminMonthBars::setMonths(const QList<AdminRevenueMonth> &months, bool showNet)
{
    _months = months;
    _showNet = showNet;
    update();
}

QList<AdminRevenueMonth> AdminMonthBars::shownOf(const QList<AdminRevenueMonth> &months,
                                                 int maxMonths)
{
    // With 14 months and a maximum of 12, mid(2) drops the two at the front, which are the oldest.
    return months.size() > maxMonths ? months.mid(months.size() - maxMonths) : months;
}

qint64 AdminMonthBars::valueOf(const AdminRevenueMonth &month, bool showNet)
{
    return showNet ? month.netCents : month.grossCents;
}

// The share is linear: 50 of a maximum of 200 with a barHeight of 100 gives 25, while 1 of 200
// gives 0.5 and is raised to 4, so a small sum stays taller than none. barHeight must be at least
// 4, as std::clamp needs its lower bound not to exceed its upper one.
qreal AdminMonthBars::barHeightFor(qint64 value, qint64 maximum, int barHeight)
{
    if (value <= 0)
        return 2;
    const qreal share = qreal(value) * barHeight / qreal(std::max<qint64>(maximum, 1));
    return std::clamp(share, 4.0, qreal(barHeight));
}

QString AdminMonthBars::tooltipFor(const AdminRevenueMonth &month, bool showNet,
                                   const Translator &texts)
{
    const QString name = date_utils::monthLong(month.month.date().month(), texts.isGerman()) +
                         u' ' + QString::number(month.month.date().year());
    const QString gross = money_utils::formatEuroCents(month.grossCents, texts.isGerman());
    if (!showNet)
        return name + QStringLiteral(": ") + gross;
    return texts(
        QStringLiteral("admin_revenue_month_tip"),
        {{QStringLiteral("month"), name},
         {QStringLiteral("gross"), gross},
         {QStringLiteral("net"), money_utils::formatEuroCents(month.netCents, texts.isGerman())}});
}

qint64 AdminMonthBars::_maximum() const
{
    // Starting at 1 leaves a positive maximum when every shown month is zero or negative.
    qint64 maximum = 1;
    for (const AdminRevenueMonth &month : shown())
        maximum = std::max(maximum, valueOf(month, _showNet));
    return maximum;
}

QSize AdminMonthBars::sizeHint() const
{
    // With a barHeight of 100 the height is 22 + 100 + 6 + 22 = 150, the 6 being the gap between
    // bar and name.
    return {320, amountHeight + _barHeight + 6 + nameHeight};
}

QSize AdminMonthBars::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

// Bars stand on one bottom line, centred in their columns. At width 320 with 5 months a column is
// 64 and a bar min(44, 39.68) = 39.68 wide, so bar 1 starts at 64 + 12.16 = 76.16. The index must
// lie within shown(); only an empty list is caught.
QRectF AdminMonthBars::barRect(qsizetype index) const
{
    const QList<AdminRevenueMonth> months = shown();
    if (months.isEmpty())
        return {};
    const qreal column = qreal(width()) / months.size();
    const qreal barWidth = std::min(qreal(maxBarWidth), column * 0.62);
    const qreal height = barHeightFor(valueOf(months.at(index), _showNet), _maximum(), _barHeight);
    const qreal bottom = amountHeight + _barHeight;
    return {column * index + (column - barWidth) / 2, bottom - height, barWidth, height};
}

bool AdminMonthBars::amountMuted(qsizetype index) const
{
    // Cents are whole numbers, so this is the same test as value <= 0 in barHeightFor: the muted
    // amounts are those over a 2 px bar.
    return valueOf(shown().at(index), _showNet) < 1;
}

QColor AdminMonthBars::barColour(qsizetype index) const
{
    const bool newest = index == shown().size() - 1;
    return newest ? look().accent : kit_look::withAlpha(look().accent, 0.4);
}

void AdminMonthBars::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    const QList<AdminRevenueMonth> months = shown();
    if (months.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal column = qreal(width()) / months.size();
    const QFont amountFont = kit.font(10.5, 600);
    const QFont nameFont = kit.font(10.5, 400);
    for (qsizetype i = 0; i < months.size(); ++i) {
        // Half the height limits the corner radius below: a 2 px bar gets a radius of 1, so its
        // curves end above its bottom line.
        const QRectF bar = barRect(i);
        // Rounded at the top only, drawn as one outline so a pale bar shows no seam.
        const qreal radius = std::min({4.0, bar.height() / 2, bar.width() / 2});
        QPainterPath shape;
        shape.moveTo(bar.bottomLeft());
        shape.lineTo(bar.left(), bar.top() + radius);
        shape.quadTo(bar.topLeft(), QPointF(bar.left() + radius, bar.top()));
        shape.lineTo(bar.right() - radius, bar.top());
        shape.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + radius));
        shape.lineTo(bar.bottomRight());
        shape.closeSubpath();
        painter.fillPath(shape, barColour(i));

        // The amount sits right above its bar, made smaller rather than cut when narrow.
        const QString amount =
            money_utils::formatEuroCents(valueOf(months.at(i), _showNet), kit.german);
        QFont font = amountFont;
        const qreal natural = QFontMetricsF(font).horizontalAdvance(amount);
        // The size shrinks by available over natural width: pixel size 10 with an amount 80 wide
        // in a column of 62 becomes int(10 * 60 / 80) = 7. It does not go below 6.
        if (natural > column - 2 && natural > 0)
            font.setPixelSize(std::max(6, int(font.pixelSize() * (column - 2) / natural)));
        painter.setFont(font);
        painter.setPen(amountMuted(i) ? kit.muted : kit.onSurface);
        // The tallest bar begins at y = amountHeight, so its amount box starts at 0 and still lies
        // in the widget. Two pixels stay free between text and bar.
        const QRectF amountBox(column * i, bar.top() - amountHeight, column, amountHeight - 2);
        painter.drawText(amountBox, Qt::AlignHCenter | Qt::AlignBottom, amount);

        painter.setFont(nameFont);
        painter.setPen(kit.muted);
        const QRectF nameBox(column * i, amountHeight + _barHeight + 6, column, nameHeight);
        const QString name = date_utils::monthShort(months.at(i).month.date().month(), kit.german);
        painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, name);
    }
}

bool AdminMonthBars::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QList<AdminRevenueMonth> months = shown();
        if (!months.isEmpty() && width() > 0) {
            // These are the columns used in painting: x = 200 of 320 with 5 months gives 200 * 5 /
            // 320 = 3 in whole numbers. The clamp covers a position at or beyond either edge.
            const qsizetype index = std::clamp<qsizetype>(
                qsizetype(help->pos().x() * months.size() / width()), 0, months.size() - 1);
            QToolTip::showText(help->globalPos(),
                               tooltipFor(months.at(index), _showNet, look().translator()), this);
        }
        return true;
    }
    return KitWidget::event(event);
}
