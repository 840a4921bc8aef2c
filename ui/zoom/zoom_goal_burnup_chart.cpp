/*
 * Links a goal's burn-up data and the pointer to the stateless drawing in ZoomGoalBurnupPainter. A
 * pointer move becomes a day through dayAt, _hover stores it and asks for a repaint, and
 * paintEvent gathers fresh inputs and paints them. Colours, fonts and texts are read from the look
 * on each paint, so none of them is kept here.
 */
#include "zoom/zoom_goal_burnup_chart.h"

#include "app_translations.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ZoomGoalBurnupChart::ZoomGoalBurnupChart(const GoalBurnup &burnup, bool behind, QWidget *parent)
    : KitWidget(parent)
    , _burnup(burnup)
    , _behind(behind)
{
    // Without tracking, Qt reports moves only while a button is held, and plain hovering would
    // show no read-out.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(chartHeight);
}

void ZoomGoalBurnupChart::setBurnup(const GoalBurnup &burnup, bool behind)
{
    _burnup = burnup;
    _behind = behind;
    update();
}

// Reaching the goal outranks being behind, so a full goal shows as a success even with behind set.
QColor ZoomGoalBurnupChart::lineColorOf(const KitLook &look, const GoalBurnup &burnup, bool behind)
{
    if (burnup.progress >= 1)
        return look.success;
    return behind ? look.warning : look.accent;
}

ZoomGoalBurnupPainter::Inputs ZoomGoalBurnupChart::painterInputs() const
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    ZoomGoalBurnupPainter::Inputs in;
    in.burnup = _burnup;
    in.lineColor = lineColorOf(kit, _burnup, _behind);
    in.mutedColor = kit.muted;
    in.gridColor = kit.divider;
    in.labelColor = kit.muted;
    in.cardColor = kit.card;
    in.readoutColor = kit.onSurface;
    in.startLabel =
        date_utils::formatDateLabel(local_calendar::dateOf(_burnup.windowStart), texts.isGerman());
    in.endLabel =
        date_utils::formatDateLabel(local_calendar::dateOf(_burnup.windowEnd), texts.isGerman());
    in.todayLabel = texts(QStringLiteral("today"));
    // The order must match the painter, which places these labels at 0, 0.5 and 1.
    for (const char *count : {"0", "50", "100"})
        in.percentLabels.append(
            texts(QStringLiteral("goal_percent"), {{QStringLiteral("count"), count}}));
    // A day after today gets no read-out: the hover fields stay unset and the painter skips that
    // layer. The percentage is rounded, so 0.426 reads as 43.
    if (_hoveredDay && *_hoveredDay <= local_calendar::dateOf(_burnup.today)) {
        const double value = ZoomGoalBurnupPainter::valueAt(_burnup, *_hoveredDay);
        in.hoveredDay = _hoveredDay;
        in.hoveredValue = value;
        in.hoverText = texts(
            QStringLiteral("goal_chart_hover"),
            {{QStringLiteral("date"), date_utils::formatDateLabel(*_hoveredDay, texts.isGerman())},
             {QStringLiteral("percent"), qint64(std::llround(value * 100))}});
    }
    in.labelFont = kit.font(10, 600);
    in.hoverFont = kit.font(11, 600);
    return in;
}

QSize ZoomGoalBurnupChart::sizeHint() const
{
    return QSize(284, chartHeight);
}

void ZoomGoalBurnupChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ZoomGoalBurnupPainter(painterInputs()).paint(painter, size());
}

void ZoomGoalBurnupChart::mouseMoveEvent(QMouseEvent *event)
{
    _hover(ZoomGoalBurnupPainter::dayAt(_burnup, event->position().x(), width()));
    KitWidget::mouseMoveEvent(event);
}

void ZoomGoalBurnupChart::leaveEvent(QEvent *event)
{
    _hover(std::nullopt);
    KitWidget::leaveEvent(event);
}

// Moves within the same day end here and cause no repaint.
void ZoomGoalBurnupChart::_hover(std::optional<QDate> day)
{
    if (day == _hoveredDay)
        return;
    _hoveredDay = day;
    update();
}
