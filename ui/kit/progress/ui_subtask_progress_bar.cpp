/*
 * Turns a count of done and total subtasks into a thin bar with its label at the right. partsFor
 * works out the fraction, colours and label; the constructor stores them in _parts and lookChanged
 * works them out again. Painting, the minimum width and the accessible name all read that stored
 * copy, so counts and colours are not evaluated while drawing.
 */
#include "progress/ui_subtask_progress_bar.h"

#include "progress/ui_progress_ring.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal progressBarHeight = 3.5;
constexpr qreal progressGap = 8;
constexpr qreal progressTextPx = 10;
} // namespace

UiSubtaskProgressBar::Parts UiSubtaskProgressBar::partsFor(int done, int total, bool isDark,
                                                           const KitLook &look)
{
    using kit_look::argb;
    Parts parts;
    // The total is tested first, so 0 of 0 gives 0 without a division. The cast keeps 3 of 4 at
    // 0.75 where integers would give 0, and 5 of 4 is held to 1.
    parts.fraction = total >= 1 ? kit_progress::clampFraction(qreal(done) / total) : 0;
    parts.fill = done == total && total > 0 ? look.success : look.accent;
    parts.track = argb(isDark ? 0xFF1E2234 : 0xFFE2E8F0);
    parts.text = argb(isDark ? 0xFF94A3B8 : 0xFF64748B);
    parts.label = QString::number(done) + QLatin1Char('/') + QString::number(total);
    return parts;
}

UiSubtaskProgressBar::UiSubtaskProgressBar(int done, int total, bool isDark, QWidget *parent)
    : KitWidget(parent)
    , _done(done)
    , _total(total)
    , _isDark(isDark)
    , _parts(partsFor(done, total, isDark, look()))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UiSubtaskProgressBar::lookChanged()
{
    _parts = partsFor(_done, _total, _isDark, look());
}

QSize UiSubtaskProgressBar::sizeHint() const
{
    return QSize(160, int(std::ceil(QFontMetricsF(look().font(progressTextPx, 500)).height())));
}

QSize UiSubtaskProgressBar::minimumSizeHint() const
{
    const QFontMetricsF metrics(look().font(progressTextPx, 500));
    // Leaves 20 px of bar beside the label and its gap.
    return QSize(int(std::ceil(metrics.horizontalAdvance(_parts.label) + progressGap + 20)),
                 sizeHint().height());
}

void UiSubtaskProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = look().font(progressTextPx, 500);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(_parts.label);
    // At 160 px wide with a 20 px label the bar gets 160 - 20 - 8 = 132 px; a widget too narrow
    // for label and gap gets a bar of width 0, not a negative one.
    const QRectF bar(0, (height() - progressBarHeight) / 2,
                     std::max<qreal>(0, width() - textWidth - progressGap), progressBarHeight);
    // The clip rounds track and fill alike; without the restore it would also cut away the label,
    // which lies outside the bar.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(bar, 4, 4);
    painter.setClipPath(clip);
    painter.fillRect(bar, _parts.track);
    painter.fillRect(
        QRectF(bar.topLeft(), QSizeF(bar.width() * _parts.fraction, progressBarHeight)),
        _parts.fill);
    painter.restore();
    painter.setFont(font);
    painter.setPen(_parts.text);
    painter.drawText(QRectF(width() - textWidth - 1, 0, textWidth + 1, height()),
                     Qt::AlignRight | Qt::AlignVCenter, _parts.label);
}

KitAccessibility UiSubtaskProgressBar::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ProgressBar;
    facts.name = _parts.label;
    return facts;
}
