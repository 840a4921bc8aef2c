/*
 * Shows the two dates of a goal's time window and turns taps and keys into requests to the owner.
 * A field changes its date only in setDate: picking or clearing just calls the owner's callback,
 * and the owner must hand the new date back for the box to change. A tap is sorted by position
 * into clear or pick, and a pick goes through requestFor to a DatePicker whose answer may arrive
 * later. Painting, hit testing and the tooltip take their rectangles from the same helpers, so
 * what is drawn and what reacts stay in step.
 */
#include "dates/ui_goal_window_fields.h"

#include "icons/icon_painter.h"
#include "time/domain_clock.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <cmath>

namespace {
constexpr qreal fieldCaptionPx = 11;
constexpr qreal fieldCaptionGap = 4;
constexpr qreal fieldTextPx = 12.5;
constexpr qreal fieldPadX = 10;
constexpr qreal fieldPadY = 7;
constexpr qreal fieldClearPx = 14;
constexpr qreal fieldClearGap = 4;

QColor neutral(bool dark)
{
    return kit_look::argb(dark ? 0xFF94A3B8 : 0xFF64748B);
}
} // namespace

QString GoalDateField::shownDate(QDate date)
{
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// A missing or invalid date starts at today; any other is clamped into the range. With today
// 1.1.2026 the range runs from 2.1.2021 to 30.12.2035, so a stored 1.6.2036 opens on 30.12.2035.
DatePickRequest GoalDateField::requestFor(const std::optional<QDate> &date, QDate today,
                                          const Translator &texts)
{
    DatePickRequest request;
    request.first = today.addDays(-daysBack);
    request.last = today.addDays(daysAhead);
    const QDate initial = date && date->isValid() ? *date : today;
    request.initial = std::clamp(initial, request.first, request.last);
    request.texts = texts;
    return request;
}

GoalDateField::GoalDateField(const QString &label, const std::optional<QDate> &date,
                             GoalDateInputs options, Picked onPicked,
                             std::function<void()> onCleared, QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _date(date)
    , _isDark(options.isDark)
    , _texts(options.texts)
    , _onPicked(std::move(onPicked))
    , _onCleared(std::move(onCleared))
{
    setTappable(true);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Calls no callback, so the owner may call it from inside onPicked or onCleared without a loop. A
// repaint is enough because the size hints don't depend on the date.
void GoalDateField::setDate(const std::optional<QDate> &date)
{
    if (_date == date)
        return;
    _date = date;
    update();
}

QString GoalDateField::boxText() const
{
    return _date ? shownDate(*_date) : _label;
}

// Rounded up so that the box below starts on a whole pixel; _box and sizeHint both build on this
// value.
qreal GoalDateField::_captionHeight() const
{
    return std::ceil(QFontMetricsF(look().font(fieldCaptionPx, 600)).height());
}

QRectF GoalDateField::_box() const
{
    const qreal top = _captionHeight() + fieldCaptionGap;
    return QRectF(0, top, width(), height() - top);
}

// The 18 px square is 2 px larger than the icon on each side, and the + 2 lets the icon itself end
// at the padding. At width 150 the square spans 124 to 142 and the icon 126 to 140, which is 10 px
// from the edge.
QRectF GoalDateField::clearButtonBox() const
{
    if (!_date)
        return {};
    const QRectF box = _box();
    const qreal side = fieldClearPx + 4;
    return QRectF(box.right() - fieldPadX - side + 2, box.center().y() - side / 2, side, side);
}

QSize GoalDateField::sizeHint() const
{
    const qreal text = QFontMetricsF(look().font(fieldTextPx, 500)).height();
    // The box is as tall as the larger of text and clear icon, so its height stays the same with
    // and without a date.
    const qreal box = 2 * fieldPadY + std::max(text, fieldClearPx) + 2;
    return QSize(150, int(std::ceil(_captionHeight() + fieldCaptionGap + box)));
}

QSize GoalDateField::minimumSizeHint() const
{
    return QSize(int(2 * fieldPadX + fieldClearPx + fieldClearGap + 30), sizeHint().height());
}

bool GoalDateField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Without a date the rectangle is empty and contains no point, so no tooltip appears.
        if (clearButtonBox().contains(help->pos()))
            QToolTip::showText(help->globalPos(), _texts(QStringLiteral("goal_clear_date")), this);
        else
            QToolTip::hideText();
        return true;
    }
    return KitWidget::event(event);
}

void GoalDateField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor k = neutral(_isDark);
    const QFont caption = look().font(fieldCaptionPx, 600);
    painter.setFont(caption);
    painter.setPen(k);
    painter.drawText(QRectF(0, 0, width(), _captionHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     _label);

    const QRectF box = _box();
    paintFrame(painter, box, 8, Qt::transparent, kit_look::argb(_isDark ? 0xFF252A3D : 0xFFE2E8F0));
    paintFocusFrame(painter, box, 8);

    const QRectF clear = clearButtonBox();
    // The clear rectangle is empty without a date, so its left edge can't be used then. At width
    // 150 the text ends at 120 with a date and at 140 without one.
    const qreal textRight = _date ? clear.left() - fieldClearGap : box.right() - fieldPadX;
    // A field narrower than its paddings and button would give a negative width, hence the floor
    // of 0.
    const QRectF text(box.left() + fieldPadX, box.top(),
                      std::max<qreal>(0, textRight - box.left() - fieldPadX), box.height());
    const QFont font = look().font(fieldTextPx, 500);
    painter.setFont(font);
    painter.setPen(_date ? kit_look::argb(_isDark ? 0xFFE2E8F0 : 0xFF0F172A) : k);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(boxText(), Qt::ElideRight, text.width()));
    if (_date)
        icon_painter::paint(painter, Icon::Close,
                            QRectF(clear.center() - QPointF(fieldClearPx / 2, fieldClearPx / 2),
                                   QSizeF(fieldClearPx, fieldClearPx)),
                            k);
}

void GoalDateField::tapped(const QPointF &point)
{
    // The button lies inside the box, so it is tested first; otherwise clearing would open the
    // picker. A tap on the caption does nothing.
    if (_date && clearButtonBox().contains(point)) {
        if (_onCleared)
            _onCleared();
        return;
    }
    if (_box().contains(point))
        _openPicker();
}

void GoalDateField::keyPressEvent(QKeyEvent *event)
{
    // Without a date there is nothing to clear, and both keys go on to the base class.
    if (_date && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        event->accept();
        if (_onCleared)
            _onCleared();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void GoalDateField::_openPicker()
{
    // A picker set from outside is held as a plain pointer and is not owned, so it must outlive
    // its use here. Today is read at each opening, so the range moves along with the clock.
    DatePicker &picker = _picker ? *_picker : CalendarDatePicker::shared();
    QPointer<GoalDateField> self(this);
    picker.pickDate(this, requestFor(_date, DomainClock::now().date(), _texts),
                    [self](std::optional<QDate> picked) {
                        // The field may be gone by the time the picker answers; the QPointer is
                        // null then. An empty answer leaves the date as it is.
                        if (self && picked && self->_onPicked)
                            self->_onPicked(*picked);
                    });
}

UiGoalWindowFields::UiGoalWindowFields(const std::optional<QDate> &start,
                                       const std::optional<QDate> &end, GoalDateInputs options,
                                       GoalDateField::Picked onStartPicked,
                                       GoalDateField::Picked onEndPicked,
                                       std::function<void()> onStartCleared,
                                       std::function<void()> onEndCleared, QWidget *parent)
    : QWidget(parent)
    , _start(new GoalDateField(options.texts(QStringLiteral("goal_start_label")), start, options,
                               std::move(onStartPicked), std::move(onStartCleared), this))
    , _end(new GoalDateField(options.texts(QStringLiteral("goal_end_label")), end, options,
                             std::move(onEndPicked), std::move(onEndCleared), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Equal stretch keeps both fields the same width.
    row->addWidget(_start, 1);
    row->addWidget(_end, 1);
}

void UiGoalWindowFields::setDates(const std::optional<QDate> &start,
                                  const std::optional<QDate> &end)
{
    _start->setDate(start);
    _end->setDate(end);
}

void UiGoalWindowFields::setDatePicker(DatePicker *picker)
{
    _start->setDatePicker(picker);
    _end->setDatePicker(picker);
}

KitAccessibility GoalDateField::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Button;
    facts.name = _label;
    // Without a date the box repeats the label, which the name already carries, so the description
    // stays empty.
    facts.description = _date ? boxText() : QString();
    facts.pressable = true;
    return facts;
}
