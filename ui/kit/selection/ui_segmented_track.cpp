/*
 * Turns the keys and their parallel lists into segments and measures, paints and hit-tests them
 * from the same data. segmentBoxes works from the top of the track, so painting, taps and
 * accessible rectangles each add the offset that centres the track in the widget. A tap, a key or
 * an accessible press only reports a key through the callback; the shown selection stays until
 * setSelectedKey is called.
 */
#include "selection/ui_segmented_track.h"

#include "app_translations.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal trackTrackHeight = 32;
constexpr qreal trackInset = 2;
constexpr qreal trackGap = 2;
constexpr qreal trackPadX = 11;
constexpr qreal trackIconPx = 13.5;
constexpr qreal trackIconGap = 5;
constexpr qreal trackCountGap = 6;
} // namespace

// Joins the lists by position. The keys set the number of segments, and surplus entries in the
// other lists are ignored.
QList<UiSegmentedTrack::Segment> UiSegmentedTrack::segmentsFor(const Inputs &input,
                                                               const KitLook &look)
{
    QList<Segment> segments;
    for (qsizetype i = 0; i < input.keys.size(); ++i) {
        Segment s;
        s.selected = input.keys[i] == input.selectedKey;
        s.showIcon = i < input.icons.size();
        if (s.showIcon)
            s.icon = input.icons[i];
        // A segment's own icon colour shows only while it is selected; a selected one without a
        // colour falls back to muted.
        s.iconColour = s.selected && i < input.iconColors.size() ? input.iconColors[i] : look.muted;
        // value() gives an empty label when there are fewer labels than keys.
        s.label = input.labels.value(i);
        s.labelColour = s.selected ? look.accent : look.muted;
        s.showCount = i < input.counts.size();
        if (s.showCount)
            s.countText = AppTranslations::valueText(input.counts[i]);
        s.countColour = s.selected ? look.accent : kit_look::withAlpha(look.muted, 0.7);
        s.fill = s.selected ? look.card : QColor(Qt::transparent);
        s.border = !s.selected ? QColor(Qt::transparent) : look.dark ? look.accent : look.divider;
        segments.append(s);
    }
    return segments;
}

UiSegmentedTrack::UiSegmentedTrack(const QStringList &keys, const QStringList &labels,
                                   const QString &selectedKey, Changed onChanged,
                                   const QList<Icon> &icons, const QList<QColor> &iconColors,
                                   const QVariantList &counts, QWidget *parent)
    : KitWidget(parent)
    , _input{keys, labels, selectedKey, icons, iconColors, counts}
    , _onChanged(std::move(onChanged))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

// Does not run the callback. A repaint is enough, because the widths do not depend on the
// selection. A key that is not in the list leaves no segment selected.
void UiSegmentedTrack::setSelectedKey(const QString &key)
{
    _input.selectedKey = key;
    update();
}

QList<qreal> UiSegmentedTrack::_segmentWidths() const
{
    QList<qreal> widths;
    const QFontMetricsF label(look().font(12, 600));
    const QFontMetricsF count(look().font(11, 600));
    for (const Segment &s : segmentsFor(_input, look())) {
        // A label of 40 px with an icon and a count of 8 px gives 22 + 40 + 18.5 + 14 = 94.5,
        // rounded up to 95. The parts and fonts have to match those in paintEvent, or the text no
        // longer fits its box.
        qreal w = 2 * trackPadX + label.horizontalAdvance(s.label);
        if (s.showIcon)
            w += trackIconPx + trackIconGap;
        if (s.showCount)
            w += trackCountGap + count.horizontalAdvance(s.countText);
        widths.append(std::ceil(w));
    }
    return widths;
}

QList<QRectF> UiSegmentedTrack::segmentBoxes() const
{
    QList<QRectF> boxes;
    qreal x = trackInset;
    for (qreal w : _segmentWidths()) {
        // Widths 95 and 60 give boxes from 2 to 97 and from 99 to 159, each 28 px high.
        boxes.append(QRectF(x, trackInset, w, trackTrackHeight - 2 * trackInset));
        x += w + trackGap;
    }
    return boxes;
}

QSize UiSegmentedTrack::sizeHint() const
{
    const QList<QRectF> boxes = segmentBoxes();
    // Without segments the track shrinks to its two insets, 4 px wide.
    const qreal right = boxes.isEmpty() ? trackInset : boxes.last().right();
    return QSize(int(std::ceil(right + trackInset)), int(trackTrackHeight));
}

void UiSegmentedTrack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget may be taller than the track: at a height of 50 the track starts at y = 9. tapped
    // and accessibleChildRect use the same offset, and the three have to stay equal.
    const QRectF track(0, (height() - trackTrackHeight) / 2, sizeHint().width(), trackTrackHeight);
    paintFrame(painter, track, 10,
               look().dark ? kit_look::withAlpha(Qt::white, 0.04)
                           : kit_look::withAlpha(Qt::black, 0.03),
               look().divider);
    paintFocusFrame(painter, track, 10);

    const QList<Segment> segments = segmentsFor(_input, look());
    const QList<QRectF> boxes = segmentBoxes();
    const QFont labelFont = look().font(12, 600);
    const QFont countFont = look().font(11, 600);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const Segment &s = segments[i];
        const QRectF box = boxes[i].translated(0, track.top());
        if (s.selected) {
            paintFrame(painter, box, 8, s.fill, s.border);
        }
        qreal x = box.left() + trackPadX;
        if (s.showIcon) {
            icon_painter::paint(
                painter, s.icon,
                QRectF(x, box.center().y() - trackIconPx / 2, trackIconPx, trackIconPx),
                s.iconColour);
            x += trackIconPx + trackIconGap;
        }
        const qreal labelWidth = QFontMetricsF(labelFont).horizontalAdvance(s.label);
        painter.setFont(labelFont);
        painter.setPen(s.labelColour);
        // drawText clips to its rectangle, so one spare pixel protects the end of the label. It is
        // not added to x, which keeps to the measured widths.
        painter.drawText(QRectF(x, box.top(), labelWidth + 1, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, s.label);
        x += labelWidth;
        if (s.showCount) {
            x += trackCountGap;
            painter.setFont(countFont);
            painter.setPen(s.countColour);
            painter.drawText(QRectF(x, box.top(), box.right() - x + 1, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, s.countText);
        }
    }
}

void UiSegmentedTrack::tapped(const QPointF &point)
{
    const QList<QRectF> boxes = segmentBoxes();
    const qreal top = (height() - trackTrackHeight) / 2;
    // With the edges grown by half a gap, neighbours meet: 2 to 97 becomes 1 to 98 and the next
    // box starts at 98. On that shared edge both contain the point and the earlier segment wins.
    // Tapping the selected segment reports it again.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // The whole height of the track counts, so the segment's empty parts react too.
        const QRectF box = boxes[i].translated(0, top).adjusted(-trackGap / 2, -trackInset,
                                                                trackGap / 2, trackInset);
        if (box.contains(point)) {
            if (_onChanged)
                _onChanged(_input.keys[i]);
            return;
        }
    }
}

void UiSegmentedTrack::keyPressEvent(QKeyEvent *event)
{
    // Left and right move the choice; Enter and Space report the selected key again.
    const qsizetype at = _input.keys.indexOf(_input.selectedKey);
    // Stays -1 for a key that is not handled here, which then goes on to the base class.
    qsizetype next = -1;
    if (event->key() == Qt::Key_Left)
        next = at <= 0 ? 0 : at - 1;
    else if (event->key() == Qt::Key_Right)
        next = std::min(at + 1, _input.keys.size() - 1);
    else if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
              event->key() == Qt::Key_Enter) &&
             at >= 0)
        next = at;
    // Also stops Left on an empty track, where next is 0 but there is no key to read.
    if (next >= 0 && next < _input.keys.size()) {
        event->accept();
        if (_onChanged)
            _onChanged(_input.keys[next]);
        return;
    }
    QWidget::keyPressEvent(event);
}

KitAccessibility UiSegmentedTrack::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::PageTabList;
    return facts;
}

int UiSegmentedTrack::accessibleChildCount() const
{
    return int(_input.keys.size());
}

KitAccessibility UiSegmentedTrack::accessibleChild(int index) const
{
    const QList<Segment> segments = segmentsFor(_input, look());
    if (index < 0 || index >= segments.size())
        return {};
    const Segment &segment = segments.at(index);
    KitAccessibility facts;
    facts.role = QAccessible::PageTab;
    facts.name = segment.label;
    // The count is told as the description, so the name stays the bare label.
    facts.description = segment.showCount ? segment.countText : QString();
    facts.selected = segment.selected;
    facts.pressable = true;
    return facts;
}

QRect UiSegmentedTrack::accessibleChildRect(int index) const
{
    const QList<QRectF> boxes = segmentBoxes();
    if (index < 0 || index >= boxes.size())
        return {};
    // The painted box without the grown edges that tapped accepts.
    return boxes.at(index).translated(0, (height() - trackTrackHeight) / 2).toAlignedRect();
}

bool UiSegmentedTrack::accessiblePressChild(int index)
{
    // Returns false without a callback too, since the press would then have no effect.
    if (index < 0 || index >= _input.keys.size() || !_onChanged)
        return false;
    _onChanged(_input.keys.at(index));
    return true;
}
