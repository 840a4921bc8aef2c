/*
 * Shows the velocity as a large figure with a text beside it, an optional note and a line chart of
 * the weeks. The card builds its child widgets once; a new summary or look then derives the texts
 * and colours through velocity_parts and pushes them into those widgets. The chart keeps its own
 * copy of the weeks and follows look changes by itself.
 */
#include "statistics/velocity_headline_card.h"

#include "app_translations.h"
#include "icons/icon_view.h"
#include "statistics/stat_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

VelocityLineChart::VelocityLineChart(const QList<ThroughputWeek> &weeks, qreal height,
                                     QWidget *parent)
    : KitWidget(parent)
{
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWeeks(weeks);
}

void VelocityLineChart::setWeeks(const QList<ThroughputWeek> &weeks)
{
    _weeks = weeks;
    // Colours and translated labels are copied from the look into the painter, so the painter has
    // to be built again when either the weeks or the look change.
    const KitLook &kit = look();
    const VelocityChartSeries series = velocity_parts::chartSeries(_weeks, kit.translator());
    VelocityLinePainter painter;
    painter.values = series.values;
    painter.labels = series.labels;
    painter.lineColor = kit.success;
    painter.gridColor = kit.divider;
    painter.labelColor = kit.muted;
    painter.valueColor = kit.onSurface;
    _repaintWith(std::move(painter));
}

void VelocityLineChart::_repaintWith(VelocityLinePainter painter)
{
    // The comparison needs the old painter and so comes before the move. Equal content skips the
    // repaint.
    if (!painter.shouldRepaint(_painter))
        return;
    _painter = std::move(painter);
    update();
}

void VelocityLineChart::lookChanged()
{
    setWeeks(_weeks);
}

void VelocityLineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _painter.paint(painter, QSizeF(size()));
}

VelocityHeadlineCard::VelocityHeadlineCard(const ThroughputSummary &summary, QWidget *parent)
    : VelocityCard(parent)
    , _summary(summary)
    , _your(new StatText({}, {.size = 12, .color = QColor()}))
    , _info(new IconView(Icon::Info, 13))
    , _figure(new StatText({}, {.size = 32, .weight = 700, .color = QColor(), .lineHeight = 1.0}))
    , _side(new StatText({}, {.size = 12, .color = QColor(), .wrap = true}))
    , _bounded(new StatText({}, {.size = 12, .color = QColor(), .wrap = true, .lineHeight = 1.4}))
    , _boundedGap(new QWidget)
    , _chart(new VelocityLineChart(summary.weeks, 160))
{
    auto *header = new QHBoxLayout;
    header->setSpacing(5);
    header->addWidget(_your);
    header->addWidget(_info);
    header->addStretch(1);
    column()->addLayout(header);
    column()->addSpacing(2);

    // Replaces the policy StatText chose for itself: the figure keeps its full width, and the text
    // beside it takes the rest of the row through its stretch of 1.
    _figure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *figureRow = new QHBoxLayout;
    figureRow->setSpacing(10);
    figureRow->addWidget(_figure, 0, Qt::AlignBottom);
    auto *lifted = new QVBoxLayout;
    // The stretch above pushes the side text down, and this margin holds it 3 above the bottom of
    // the row.
    lifted->setContentsMargins(0, 0, 0, 3);
    lifted->addStretch(1);
    lifted->addWidget(_side);
    figureRow->addLayout(lifted, 1);
    column()->addLayout(figureRow);

    // A widget instead of a spacing, because it has to be hidden together with the note.
    _boundedGap->setFixedHeight(4);
    column()->addWidget(_boundedGap);
    column()->addWidget(_bounded);
    column()->addSpacing(14);
    column()->addWidget(_chart);
    // The texts were created empty and without a colour; this fills them in.
    _show();
}

void VelocityHeadlineCard::setSummary(const ThroughputSummary &summary)
{
    _summary = summary;
    _chart->setWeeks(_summary.weeks);
    _show();
}

void VelocityHeadlineCard::lookChanged()
{
    _show();
}

void VelocityHeadlineCard::_show()
{
    const KitLook &kit = look();
    const VelocityHeadlineParts values = velocity_parts::headlineValues(_summary, kit);
    _your->setText(kit.text(QStringLiteral("velocity_your")));
    _your->setColor(kit.muted);
    _info->setColor(kit.muted);
    _info->setToolTip(values.chartNote);
    _figure->setText(values.figure);
    _figure->setColor(values.figureColor);
    // setText does nothing for an equal text, so the layout is asked here to measure the figure
    // again in any case.
    _figure->updateGeometry();
    _side->setText(values.side);
    _side->setColor(kit.muted);
    _bounded->setText(values.bounded);
    _bounded->setColor(kit.muted);
    // Hidden widgets take no room in the layout, so without a note only the spacing of 14
    // separates the figure from the chart.
    _bounded->setVisible(!values.bounded.isEmpty());
    _boundedGap->setVisible(!values.bounded.isEmpty());
    _values = values;
}
