/*
 * Shows progress as a filled track with an optional marker for the expected pace, and the
 * percentage to its right. partsFor() turns the raw inputs into clamped values, colours and texts,
 * and _rebuild() stores them in _parts. Painting, the minimum width and the accessibility facts
 * read that stored result, so _rebuild() must follow each change of the inputs.
 */
#include "progress/ui_goal_progress_bar.h"

#include "progress/ui_progress_ring.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal gap = 8;
constexpr qreal textPx = 10;
constexpr qreal markerWidth = 1.5;
} // namespace

UiGoalProgressBar::Parts UiGoalProgressBar::partsFor(qreal progress, std::optional<qreal> pace,
                                                     GoalProgressBarInputs options,
                                                     const KitLook &look)
{
    const bool behind = options.behind;
    const bool isDark = options.isDark;
    const Translator &texts = options.texts;
    using kit_look::argb;
    Parts parts;
    parts.progress = kit_progress::clampFraction(progress);
    const bool complete = parts.progress >= 1;
    if (pace)
        parts.pace = kit_progress::clampFraction(*pace);
    // Being complete outranks being behind: a progress of 1.2 clamps to 1 and shows the success
    // colour even with behind set.
    parts.fill = complete ? look.success : behind ? look.warning : look.accent;
    // The greys of text, marker and track follow isDark, whereas the fill colours come from the
    // look.
    const QColor neutral = argb(isDark ? 0xFF94A3B8 : 0xFF64748B);
    parts.text = behind && !complete ? look.warning : neutral;
    parts.marker = neutral;
    parts.track = argb(isDark ? 0xFF1E2234 : 0xFFE2E8F0);
    parts.percent = kit_progress::percentOf(parts.progress);
    parts.percentText = texts(QStringLiteral("goal_percent"), {{"count", parts.percent}});
    // Without a pace the tooltip stays empty, and paintEvent() draws no marker.
    if (parts.pace)
        parts.tooltip =
            texts(QStringLiteral("goal_pace_tooltip"),
                  {{"done", parts.percent}, {"elapsed", kit_progress::percentOf(*parts.pace)}});
    return parts;
}

QRectF UiGoalProgressBar::markerBox(qreal pace, const QSizeF &bar)
{
    // The marker ends at the pace instead of being centred on it, so at pace 1 it still lies
    // inside the bar. In a bar 100 wide, pace 0.5 covers 48.5 to 50.
    const qreal right = pace * bar.width();
    return QRectF(right - markerWidth, 0, markerWidth, bar.height());
}

UiGoalProgressBar::UiGoalProgressBar(qreal progress, std::optional<qreal> pace,
                                     GoalProgressBarInputs options, qreal height, QWidget *parent)
    : KitWidget(parent)
    , _progress(progress)
    , _pace(pace)
    , _options(options)
    , _barHeight(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needs the members set above, and fills _parts before the first size request or paint.
    _rebuild();
}

void UiGoalProgressBar::setValues(qreal progress, std::optional<qreal> pace,
                                  GoalProgressBarInputs options)
{
    // The raw inputs are compared, not the clamped ones: going from 1.2 to 1.3 rebuilds although
    // both show a full bar.
    if (progress == _progress && pace == _pace && options.behind == _options.behind &&
        options.isDark == _options.isDark && options.texts == _options.texts)
        return;
    _progress = progress;
    _pace = pace;
    _options = options;
    _rebuild();
    update();
}

void UiGoalProgressBar::_rebuild()
{
    _parts = partsFor(_progress, _pace, _options, look());
    setToolTip(_parts.tooltip);
}

void UiGoalProgressBar::lookChanged()
{
    _rebuild();
}

QSize UiGoalProgressBar::sizeHint() const
{
    const QFontMetricsF metrics(look().font(textPx, 600));
    // The text can be taller than the bar, so the larger of the two sets the height.
    return QSize(160, int(std::ceil(std::max(_barHeight, metrics.height()))));
}

QSize UiGoalProgressBar::minimumSizeHint() const
{
    const QFontMetricsF metrics(look().font(textPx, 600));
    // Leaves at least 20 pixels of bar beside the gap and the percentage.
    return QSize(int(std::ceil(metrics.horizontalAdvance(_parts.percentText) + gap + 20)),
                 sizeHint().height());
}

void UiGoalProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = look().font(textPx, 600);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(_parts.percentText);
    // The text takes its width first and the bar gets the rest: 160 wide with a text of 24 leaves
    // 160 - 24 - 8 = 128. The bar shrinks to 0 rather than going negative.
    const QSizeF bar(std::max<qreal>(0, width() - textWidth - gap), _barHeight);
    const qreal top = (height() - bar.height()) / 2;
    painter.save();
    painter.translate(0, top);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), bar), 4, 4);
    // Track, fill and marker are plain rectangles; this clip gives them the rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(QRectF(QPointF(0, 0), bar), _parts.track);
    painter.fillRect(QRectF(0, 0, bar.width() * _parts.progress, bar.height()), _parts.fill);
    if (_parts.pace)
        painter.fillRect(markerBox(*_parts.pace, bar), _parts.marker);
    // Drops the clip and the shift before the text is drawn, as the text lies outside the clipped
    // bar.
    painter.restore();
    painter.setFont(font);
    painter.setPen(_parts.text);
    painter.drawText(QRectF(bar.width() + gap, 0, textWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, _parts.percentText);
}

KitAccessibility UiGoalProgressBar::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ProgressBar;
    facts.name = _parts.percentText;
    facts.description = _parts.tooltip;
    return facts;
}
