/*
 * Paints a title and three columns from stored texts, measuring its fonts anew each time.
 * setContent brings the lists to three entries, and both the paint loop and captions() rely on the
 * order given by periods(). sizeHint adds up the same fonts and gaps that paintEvent uses, so a
 * change to one must be made in the other or the text no longer matches the height. New content
 * needs only a repaint, since the height depends on the fonts and not on the texts.
 */
#include "console/admin_period_strip.h"

#include "app_translations.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal stripTitleGap = 8;
constexpr qreal stripCaptionGap = 2;
constexpr qreal stripColumnGap = 8;

QStringList threeOf(const QStringList &list)
{
    QStringList three;
    // QStringList::value gives an empty string past the end, so short lists are padded and longer
    // ones cut. That is what lets paintEvent use at(0) to at(2) unchecked.
    for (int i = 0; i < 3; ++i)
        three.append(list.value(i));
    return three;
}

} // namespace

const QStringList &AdminPeriodStrip::periods()
{
    // These also end the translation keys built in captions(), as in admin_period_7d.
    static const QStringList keys{QStringLiteral("24h"), QStringLiteral("7d"),
                                  QStringLiteral("30d")};
    return keys;
}

AdminPeriodStrip::AdminPeriodStrip(const QString &title, const QStringList &values,
                                   const QColor &color, const QStringList &subValues,
                                   QWidget *parent)
    : KitWidget(parent)
{
    setObjectName(QStringLiteral("adminPeriodStrip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setContent(title, values, color, subValues);
}

void AdminPeriodStrip::setContent(const QString &title, const QStringList &values,
                                  const QColor &color, const QStringList &subValues)
{
    _title = title;
    _values = threeOf(values);
    _color = color;
    _subValues = threeOf(subValues);
    update();
}

QStringList AdminPeriodStrip::captions() const
{
    const QString language = look().german ? QStringLiteral("de") : QStringLiteral("en");
    QStringList captions;
    for (const QString &period : periods())
        captions.append(AppTranslations::get(QStringLiteral("admin_period_") + period, language));
    return captions;
}

QSize AdminPeriodStrip::sizeHint() const
{
    const KitLook &kit = look();
    // The smaller figure shares the value's baseline and so adds no line of its own.
    const qreal height = QFontMetricsF(kit.font(11, 500)).height() + stripTitleGap +
                         QFontMetricsF(kit.font(11, 400)).height() + stripCaptionGap +
                         QFontMetricsF(kit.font(16, 700)).height();
    return QSize(240, int(std::ceil(height)));
}

QSize AdminPeriodStrip::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the strip; the texts are then elided.
    return QSize(0, sizeHint().height());
}

void AdminPeriodStrip::lookChanged()
{
    // A new look can bring other font heights, so the layout has to ask for sizeHint again.
    updateGeometry();
}

void AdminPeriodStrip::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    const QFont titleFont = kit.font(11, 500);
    const QFont captionFont = kit.font(11, 400);
    const QFont valueFont = kit.font(16, 700);
    const QFont subFont = kit.font(11, 400);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF captionMetrics(captionFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF subMetrics(subFont);

    painter.setFont(titleFont);
    painter.setPen(kit.muted);
    painter.drawText(QPointF(0, titleMetrics.ascent()),
                     titleMetrics.elidedText(_title, Qt::ElideRight, width()));
    const qreal captionTop = titleMetrics.height() + stripTitleGap;
    // drawText at a point takes the baseline, so the ascent is added to the top of the line.
    const qreal valueBaseline =
        captionTop + captionMetrics.height() + stripCaptionGap + valueMetrics.ascent();
    // Three columns have two gaps between them: at width 240 each is (240 - 16) / 3 = 74.67 wide,
    // and they start at 0, 82.67 and 165.33.
    const qreal columnWidth = (width() - 2 * stripColumnGap) / 3;
    const QStringList labels = captions();
    for (int i = 0; i < 3; ++i) {
        const qreal left = i * (columnWidth + stripColumnGap);
        painter.setFont(captionFont);
        painter.setPen(kit.muted);
        painter.drawText(QPointF(left, captionTop + captionMetrics.ascent()),
                         captionMetrics.elidedText(labels.at(i), Qt::ElideRight, columnWidth));
        // The figure first; the smaller one after two blanks gets what room is left.
        const QString value = valueMetrics.elidedText(_values.at(i), Qt::ElideRight, columnWidth);
        painter.setFont(valueFont);
        painter.setPen(_color);
        painter.drawText(QPointF(left, valueBaseline), value);
        const QString &sub = _subValues.at(i);
        if (sub.isEmpty())
            continue;
        const qreal used = valueMetrics.horizontalAdvance(value) +
                           subMetrics.horizontalAdvance(QStringLiteral("  "));
        // Once the figure and the blanks fill the column, the smaller figure is dropped rather
        // than drawn into the next column.
        if (used >= columnWidth)
            continue;
        painter.setFont(subFont);
        painter.setPen(kit.muted);
        painter.drawText(QPointF(left + used, valueBaseline),
                         subMetrics.elidedText(sub, Qt::ElideRight, columnWidth - used));
    }
}
