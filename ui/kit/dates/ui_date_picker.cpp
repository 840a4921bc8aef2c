/*
 * Shows one month as a grid and lets the user choose a day by mouse or keyboard. Two pieces of
 * state drive it: _chosen, the day OK will answer with, and _month, the page shown, which can be
 * paged away from the chosen day. Input goes through _choose or _showMonth, which change that
 * state and ask for a repaint, and ends in _answer, which calls onAnswer at most once. Painting
 * and hit testing share the same box helpers and monthCells, so a click lands on the day drawn
 * there.
 */
#include "dates/ui_date_picker.h"

#include "app_material_localizations_delegate.h"
#include "material_localizations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Fixed layout in logical pixels, from top to bottom. The tops are absolute, so making one band
// higher means moving those below it too.
constexpr qreal radius = 16;
constexpr qreal pickerPadX = 20;
constexpr qreal gridPadX = 14;
constexpr qreal helpTop = 18;
constexpr qreal helpHeight = 16;
constexpr qreal chosenTop = 38;
constexpr qreal chosenHeight = 32;
constexpr qreal dividerY = 82;
constexpr qreal monthTop = 90;
constexpr qreal monthHeight = 34;
constexpr qreal weekdayTop = 126;
constexpr qreal weekdayHeight = 24;
constexpr qreal gridTop = 152;
constexpr qreal pickerRowHeight = 38;
constexpr int gridRows = 6;
constexpr qreal footerGap = 8;
constexpr int buttonHeight = 36;
constexpr int bottomPad = 14;
constexpr qreal arrowSize = 30;

// An invalid limit leaves that side open. Callers also use this as the range test: a day is
// selectable when it comes back unchanged.
QDate clamped(const QDate &day, const QDate &first, const QDate &last)
{
    if (first.isValid() && day < first)
        return first;
    if (last.isValid() && day > last)
        return last;
    return day;
}

// _month is always stored in this form, so adding months to it never has to shorten the day.
QDate monthOf(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

namespace ui_date_picker {

QList<QDate> monthCells(const QDate &month, int firstDayIndex)
{
    const QDate start = monthOf(month);
    // Weekday numbers run Monday 1 .. Sunday 7; the first column is Sunday (0) or Monday (1).
    const int firstWeekday = firstDayIndex == 0 ? 7 : firstDayIndex;
    // Counts the blank cells before the 1st. For a month starting on Wednesday (3) that is (3 - 1
    // + 7) % 7 = 2 with Monday first and (3 - 7 + 7) % 7 = 3 with Sunday first.
    const int lead = (start.dayOfWeek() - firstWeekday + 7) % 7;
    // Six rows always suffice: at most 6 blanks and 31 days take 37 of the 42 cells.
    QList<QDate> cells(gridRows * 7);
    for (int day = 1; day <= start.daysInMonth(); ++day)
        cells[lead + day - 1] = QDate(start.year(), start.month(), day);
    return cells;
}

std::optional<QDate> stepped(const QDate &day, int key, const QDate &first, const QDate &last)
{
    QDate next;
    switch (key) {
    case Qt::Key_Left:
        next = day.addDays(-1);
        break;
    case Qt::Key_Right:
        next = day.addDays(1);
        break;
    case Qt::Key_Up:
        next = day.addDays(-7);
        break;
    case Qt::Key_Down:
        next = day.addDays(7);
        break;
    case Qt::Key_PageUp:
        next = day.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        // 31 January moves to the last day of February, and Page Up from there gives 28 or 29
        // January, as the original day is not remembered.
        next = day.addMonths(1);
        break;
    default:
        return std::nullopt;
    }
    // At the edge the key still counts as handled: with 20 March as the last day, Down from 17
    // March gives 20 March, and pressing it again stays there.
    return clamped(next, first, last);
}

} // namespace ui_date_picker

// The button labels read _texts, so _texts must stay declared before _cancel and _ok in the class.
// The labels are set only here.
UiDatePicker::UiDatePicker(const DatePickRequest &request, const QDate &today, QWidget *parent)
    : KitWidget(parent)
    , _request(request)
    , _texts(AppMaterialLocalizationsDelegate::load(request.texts.languageCode()))
    , _today(today)
    , _cancel(new QPushButton(_texts.cancelButtonLabel(), this))
    , _ok(new QPushButton(_texts.okButtonLabel(), this))
{
    setObjectName(QStringLiteral("datePicker"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A stored day outside the range opens on the nearest day that can be picked.
    _chosen =
        clamped(request.initial.isValid() ? request.initial : today, request.first, request.last);
    // Opens on the page that holds the chosen day.
    _month = monthOf(_chosen);
    _cancel->setObjectName(QStringLiteral("cancel"));
    _ok->setObjectName(QStringLiteral("ok"));
    for (QPushButton *button : {_cancel, _ok}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(buttonHeight);
    }
    connect(_cancel, &QPushButton::clicked, this, [this] { _answer(std::nullopt); });
    connect(_ok, &QPushButton::clicked, this, [this] { _answer(_chosen); });
    _restyle();
    setFocus();
}

QSize UiDatePicker::sizeHint() const
{
    // Comes to 328 × 438: the grid ends at 152 + 6 × 38 = 380, then follow 8 for the gap, 36 for
    // the buttons and 14 below them.
    return QSize(pickerWidth,
                 int(gridTop + gridRows * pickerRowHeight + footerGap) + buttonHeight + bottomPad);
}

QString UiDatePicker::monthTitle() const
{
    return _texts.formatMonthYear(_month);
}

QStringList UiDatePicker::weekdayLabels() const
{
    QStringList labels = _texts.narrowWeekdays(); // Sunday first
    const int first = _texts.firstDayOfWeekIndex();
    // Index 1 moves Sunday to the end, 0 changes nothing. monthCells gets the same index, which
    // keeps the labels above their columns.
    std::rotate(labels.begin(), labels.begin() + first, labels.end());
    return labels;
}

QRectF UiDatePicker::_gridBox() const
{
    return QRectF(gridPadX, gridTop, width() - 2 * gridPadX, gridRows * pickerRowHeight);
}

QRectF UiDatePicker::_arrowBox(bool next) const
{
    const qreal right = width() - gridPadX;
    // At the width of 328 the next arrow starts at x = 284 and the previous one at 250, with 4 px
    // between them.
    const qreal x = next ? right - arrowSize : right - 2 * arrowSize - 4;
    return QRectF(x, monthTop + (monthHeight - arrowSize) / 2, arrowSize, arrowSize);
}

QRectF UiDatePicker::dayBox(const QDate &day) const
{
    const QList<QDate> cells = ui_date_picker::monthCells(_month, _texts.firstDayOfWeekIndex());
    const qsizetype index = cells.indexOf(day);
    // The validity check is needed because an invalid date equals the blank cells and would be
    // found there.
    if (!day.isValid() || index < 0)
        return {};
    const QRectF grid = _gridBox();
    const qreal cell = grid.width() / 7;
    // With two leading blanks the 10th has index 11, which is column 4 of row 1.
    return QRectF(grid.left() + (index % 7) * cell, grid.top() + (index / 7) * pickerRowHeight,
                  cell, pickerRowHeight);
}

std::optional<QDate> UiDatePicker::_dayAt(const QPointF &point) const
{
    const QRectF grid = _gridBox();
    if (!grid.contains(point))
        return std::nullopt;
    // QRectF::contains accepts the right and bottom edges, where the division gives 7 or 6; the
    // clamp keeps such a point in the last column or row.
    const int column = std::clamp(int((point.x() - grid.left()) / (grid.width() / 7)), 0, 6);
    const int row = std::clamp(int((point.y() - grid.top()) / pickerRowHeight), 0, gridRows - 1);
    const QDate day =
        ui_date_picker::monthCells(_month, _texts.firstDayOfWeekIndex()).at(row * 7 + column);
    // Blank cells and days out of range count as no day, so neither a click nor a double click can
    // pick them.
    if (!day.isValid() || day != clamped(day, _request.first, _request.last))
        return std::nullopt;
    return day;
}

// A month can be shown when at least one of its days is in range. With 15 March as the first day,
// March passes because it ends on the 31st, and February fails.
bool UiDatePicker::_canShow(const QDate &month) const
{
    const QDate start = monthOf(month);
    const QDate end = start.addDays(start.daysInMonth() - 1);
    return (!_request.first.isValid() || end >= _request.first) &&
           (!_request.last.isValid() || start <= _request.last);
}

// Doesn't check the range itself; callers pass a day from stepped or _dayAt, which have done so.
// The page follows the day into its month.
void UiDatePicker::_choose(const QDate &day)
{
    _chosen = day;
    _month = monthOf(day);
    update();
}

// Leaves _chosen alone, so OK can answer with a day that is not on the page, and the next arrow
// key moves from that day and brings its month back.
void UiDatePicker::_showMonth(const QDate &month)
{
    if (!_canShow(month))
        return;
    _month = monthOf(month);
    update();
}

void UiDatePicker::_answer(std::optional<QDate> day)
{
    if (_answered)
        return;
    // Set before the call, so that anything onAnswer triggers cannot answer a second time. Nothing
    // here touches the picker after the call.
    _answered = true;
    if (onAnswer)
        onAnswer(day);
}

void UiDatePicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        _answer(std::nullopt);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on a focused button is that button; anywhere else it picks the chosen day.
        _answer(_cancel->hasFocus() ? std::nullopt : std::optional<QDate>(_chosen));
        return;
    }
    if (const std::optional<QDate> next =
            ui_date_picker::stepped(_chosen, key, _request.first, _request.last)) {
        _choose(*next);
        return;
    }
    KitWidget::keyPressEvent(event);
}

void UiDatePicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        KitWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    if (_arrowBox(false).contains(at))
        _showMonth(_month.addMonths(-1));
    else if (_arrowBox(true).contains(at))
        _showMonth(_month.addMonths(1));
    else if (const std::optional<QDate> day = _dayAt(at))
        _choose(*day);
    // Takes the focus back from a button, so the keys and Enter act on the chosen day again.
    setFocus(Qt::MouseFocusReason);
}

void UiDatePicker::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<QDate> day =
        event->button() == Qt::LeftButton ? _dayAt(event->position()) : std::nullopt;
    if (!day) {
        KitWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Answers with the day under the pointer directly, without going through _chosen.
    _answer(*day);
}

void UiDatePicker::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    // Measured from the bottom edge; at the hinted height this gives 388, just below the grid and
    // its gap.
    const int top = height() - bottomPad - buttonHeight;
    // The buttons are laid out from the right, so a longer OK label pushes Cancel to the left;
    // neither gets narrower than 64.
    const int okWidth = std::max(64, _ok->sizeHint().width());
    const int cancelWidth = std::max(64, _cancel->sizeHint().width());
    const int right = width() - int(gridPadX);
    _ok->setGeometry(right - okWidth, top, okWidth, buttonHeight);
    _cancel->setGeometry(right - okWidth - 8 - cancelWidth, top, cancelWidth, buttonHeight);
}

void UiDatePicker::lookChanged()
{
    _restyle();
}

void UiDatePicker::_restyle()
{
    const KitLook &kit = look();
    const QString accent = kit.accent.name(QColor::HexArgb);
    // The colours are written with their alpha (HexArgb); without it the faint hover and focus
    // fills would be solid accent.
    setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                       " border-radius: 8px; padding: 0 14px; font-size: %2px; font-weight: 600; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { background: %4; }")
            .arg(accent, kit.scaledPx(14),
                 kit_look::withAlpha(kit.accent, 0.08).name(QColor::HexArgb),
                 kit_look::withAlpha(kit.accent, 0.16).name(QColor::HexArgb)));
}

void UiDatePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), radius, kit.card, kit.border());

    painter.setFont(kit.font(12, 500));
    painter.setPen(kit.secondaryText());
    painter.drawText(QRectF(pickerPadX, helpTop, width() - 2 * pickerPadX, helpHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, _texts.datePickerHelpText());
    painter.setFont(kit.font(22, 600));
    painter.setPen(kit.onSurface);
    painter.drawText(QRectF(pickerPadX, chosenTop, width() - 2 * pickerPadX, chosenHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, _texts.formatMediumDate(_chosen));
    painter.setPen(QPen(kit.divider, 1));
    painter.drawLine(QPointF(0, dividerY), QPointF(width(), dividerY));

    // The month and its arrows.
    painter.setFont(kit.font(14, 600));
    painter.setPen(kit.onSurface);
    painter.drawText(QRectF(pickerPadX, monthTop, width() - 2 * pickerPadX, monthHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, monthTitle());
    for (bool next : {false, true}) {
        const QRectF box = _arrowBox(next);
        // The same test guards _showMonth, so a faded arrow is one that does nothing when clicked.
        const bool enabled = _canShow(_month.addMonths(next ? 1 : -1));
        const QPointF c = box.center();
        // Mirrors the chevron: 1 points it right, -1 left.
        const qreal d = next ? 1 : -1;
        QPainterPath chevron;
        chevron.moveTo(c.x() - 2.5 * d, c.y() - 5);
        chevron.lineTo(c.x() + 2.5 * d, c.y());
        chevron.lineTo(c.x() - 2.5 * d, c.y() + 5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(enabled ? kit.onSurface : kit_look::withAlpha(kit.muted, 0.35), 1.8,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }

    const QRectF grid = _gridBox();
    const qreal cell = grid.width() / 7;
    painter.setFont(kit.font(12, 600));
    painter.setPen(kit.secondaryText());
    const QStringList weekdays = weekdayLabels();
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRectF(grid.left() + i * cell, weekdayTop, cell, weekdayHeight),
                         Qt::AlignCenter, weekdays.at(i));

    const QList<QDate> cells = ui_date_picker::monthCells(_month, _texts.firstDayOfWeekIndex());
    const QFont dayFont = kit.font(13, 500);
    const QFont chosenFont = kit.font(13, 700);
    // The circle is bound by the smaller side of the cell: cells about 42.9 wide and 38 high give
    // 34.
    const qreal dot = std::min(cell, pickerRowHeight) - 4;
    for (int i = 0; i < cells.size(); ++i) {
        const QDate &day = cells.at(i);
        if (!day.isValid())
            continue;
        const QRectF box(grid.left() + (i % 7) * cell, grid.top() + (i / 7) * pickerRowHeight, cell,
                         pickerRowHeight);
        const QRectF circle(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot);
        const bool selectable = day == clamped(day, _request.first, _request.last);
        const bool chosen = day == _chosen;
        QColor text = selectable ? kit.onSurface : kit_look::withAlpha(kit.muted, 0.35);
        // The chosen day comes before today, so a day that is both is drawn filled and without the
        // ring.
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit.accent);
            painter.drawEllipse(circle);
            text = kit.card;
            if (hasFocus()) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(kit_look::withAlpha(kit.accent, 0.45), 2));
                painter.drawEllipse(circle.adjusted(-2.5, -2.5, 2.5, 2.5));
            }
        } else if (day == _today) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kit.accent, 1.2));
            // Moved in by half the pen width, so the ring's outer edge matches the size of the
            // filled circle.
            painter.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
            // Today keeps its ring when it is out of range, but its number stays faded.
            text = selectable ? kit.accent : text;
        }
        painter.setFont(chosen ? chosenFont : dayFont);
        painter.setPen(text);
        painter.drawText(box, Qt::AlignCenter, QString::number(day.day()));
    }
}

KitAccessibility UiDatePicker::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Grouping;
    facts.name = monthTitle();
    facts.description = _chosen.toString(Qt::ISODate);
    return facts;
}
