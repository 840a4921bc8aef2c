/*
 * Shows the summary's weeks as a table whose rows open into days, and the days into task lines.
 * Taps, changed summaries and changes of look all lead to _rebuild, which derives the parts again
 * and replaces the whole tree of rows instead of updating it. What is open is therefore kept
 * outside the widgets, in two sets of keys that outlast each tree. Header, weeks and days share
 * one column layout, so their figures line up.
 */
#include "statistics/velocity_week_list.h"

#include "app_translations.h"
#include "icons/icon_view.h"
#include "statistics/stat_text.h"
#include "time/local_calendar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A surface of the list that toggles something when tapped (or with Space or Enter).
class VelocityTapSurface : public KitWidget
{
public:
    VelocityTapSurface(std::function<void()> onTap, QColor fill, qreal radius)
        : _onTap(std::move(onTap))
        , _fill(std::move(fill))
        , _radius(radius)
    {
        // Without a function the surface takes no taps and shows no hover tint; weeks without days
        // use this.
        setTappable(bool(_onTap));
    }

protected:
    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }
    void hoverChanged() override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Day rows pass a transparent fill and get no frame of their own. The hover tint goes over
        // the fill, and the focus frame comes last so that neither covers it.
        if (_fill.alpha() > 0)
            paintFrame(painter, QRectF(rect()), _radius, _fill, Qt::transparent);
        if (isTappable() && isHovered())
            paintFrame(painter, QRectF(rect()), _radius, kit_look::withAlpha(look().muted, 0.08),
                       Qt::transparent);
        if (hasFocus())
            paintFocusFrame(painter, QRectF(rect()), _radius);
    }

private:
    std::function<void()> _onTap;
    QColor _fill;
    qreal _radius;
};

// The day's ratio as a small bar under its name.
class VelocityDayRatioBar : public KitWidget
{
public:
    explicit VelocityDayRatioBar(double fraction)
        : _fraction(fraction)
    {
        // The painting below repeats 140 and 5 as numbers, so a new size has to be set there too.
        setFixedSize(140, 5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(look().muted, 0.18));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
        // A fraction of 0.5 paints 70 of the 140, and anything from 1 up fills the bar. At 0 or
        // below only the muted track remains.
        const qreal width = 140 * std::clamp(_fraction, 0.0, 1.0);
        if (width <= 0)
            return;
        painter.setBrush(look().success);
        painter.drawRoundedRect(QRectF(0, 0, width, 5), 3, 3);
    }

private:
    double _fraction;
};

// The fixed width keeps a column in place however long its text is. The content keeps its natural
// size and sits at the right edge, so figures of different lengths end at the same line.
QWidget *velocityFixedBox(int width, QWidget *content)
{
    auto *box = new QWidget;
    box->setFixedWidth(width);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(content, 0, Qt::AlignRight);
    return box;
}

QWidget *velocityTaskLine(const VelocityTaskLineParts &task, const KitLook &look)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("velocityTaskLine"));
    auto *row = new QHBoxLayout(line);
    // The left inset of 44 is twice that of a day row, which sets tasks in below their day; the
    // right inset of 10 is the same as there.
    row->setContentsMargins(44, 2, 10, 2);
    row->setSpacing(0);
    row->addWidget(new IconView(Icon::Check, 12, look.success), 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(new StatText(task.title, {.size = 12, .color = look.onSurface}), 1);
    row->addSpacing(10);
    auto *minutes = new StatText(task.minutes, {.size = 11.5, .color = look.muted});
    minutes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(minutes);
    return line;
}

} // namespace

// The right side takes 104 + 8 + 104 + 8 + 64 = 288 in every row, and the leading widget gets the
// rest: 312 in a row of 600. Figures line up between rows only while the surrounding layouts keep
// the same right inset, which is 10 for header, weeks and days.
VelocityRowColumns::VelocityRowColumns(QWidget *leading, const Texts &texts, const KitLook &look,
                                       QWidget *parent)
    : QWidget(parent)
{
    const qreal size = texts.header ? 11 : 12.5;
    const int weight = texts.bold ? 700 : 500;
    const QColor colour = texts.header ? look.muted : look.onSurface;
    const auto figure = [&](const QString &text, const QColor &figureColour) {
        auto *label = new StatText(text, {.size = size, .weight = weight, .color = figureColour});
        label->setObjectName(QStringLiteral("velocityFigure"));
        return label;
    };
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The header has no leading widget; an empty one with the same stretch still pushes its
    // figures to the right.
    row->addWidget(leading ? leading : new QWidget, 1);
    auto *free = figure(texts.freeText, colour);
    row->addWidget(velocityFixedBox(104, free));
    row->addSpacing(8);
    auto *done = new QWidget;
    auto *doneColumn = new QVBoxLayout(done);
    doneColumn->setContentsMargins(0, 0, 0, 0);
    doneColumn->setSpacing(0);
    auto *doneFigure = figure(texts.doneText, colour);
    doneFigure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    doneColumn->addWidget(doneFigure, 0, Qt::AlignRight);
    // Added only when there is a text, so that a row without one does not keep the height of a
    // second line.
    if (!texts.doneSubtext.isEmpty()) {
        auto *sub = new StatText(texts.doneSubtext, {.size = 10.5, .color = look.muted});
        sub->setObjectName(QStringLiteral("velocitySubtext"));
        sub->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        doneColumn->addWidget(sub, 0, Qt::AlignRight);
    }
    // Same width as the box of the free figure. The two lines inside align right on their own, so
    // a short figure and a longer subtext share their right edge.
    auto *doneBox = new QWidget;
    doneBox->setFixedWidth(104);
    auto *doneBoxLayout = new QVBoxLayout(doneBox);
    doneBoxLayout->setContentsMargins(0, 0, 0, 0);
    doneBoxLayout->addWidget(done);
    row->addWidget(doneBox);
    row->addSpacing(8);
    row->addWidget(
        velocityFixedBox(64, figure(texts.ratioText, texts.header ? look.muted : look.success)));
}

VelocityDayRow::VelocityDayRow(const VelocityDayParts &day, bool expanded,
                               std::function<void()> onToggle, const KitLook &look, QWidget *parent)
    : QWidget(parent)
    , _day(day)
    , _expanded(expanded)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new VelocityTapSurface(std::move(onToggle), Qt::transparent, 8);
    _line = line;
    auto *lineLayout = new QVBoxLayout(line);
    // The larger left inset moves only the day's name and bar inwards; the figures are measured
    // from the right and stay under those of the week.
    lineLayout->setContentsMargins(22, 7, 10, 7);
    auto *leading = new QWidget;
    auto *leadingColumn = new QVBoxLayout(leading);
    leadingColumn->setContentsMargins(0, 0, 0, 0);
    leadingColumn->setSpacing(4);
    leadingColumn->addWidget(new StatText(day.dayText, {.size = 12.5, .color = look.onSurface}));
    leadingColumn->addWidget(new VelocityDayRatioBar(day.barFraction));
    lineLayout->addWidget(new VelocityRowColumns(
        leading, {day.free, day.done, day.doneSubtext, day.ratio, false, false}, look));
    column->addWidget(line);
    // A closed day has no task widgets at all; opening it builds a new row through the list's
    // _rebuild.
    if (!expanded)
        return;
    for (const VelocityTaskLineParts &task : day.tasks)
        column->addWidget(velocityTaskLine(task, look));
    column->addSpacing(4);
}

VelocityWeekList::VelocityWeekList(const ThroughputSummary &summary, QWidget *parent)
    : VelocityCard(parent)
    , _summary(summary)
{
    _rebuild();
}

void VelocityWeekList::setSummary(const ThroughputSummary &summary)
{
    // Stored before the comparison, so a later rebuild by a tap or a change of look starts from
    // the newest summary even if nothing visible changed now.
    _summary = summary;
    // Compares the finished parts, not the summaries: a difference that does not reach the texts
    // or bars keeps the present rows, along with their focus and hover state.
    if (velocity_parts::weekValues(_summary, look().translator()) == _weeks)
        return;
    _rebuild();
}

void VelocityWeekList::lookChanged()
{
    _rebuild();
}

// Opens the first week that has days, and its first day, for the initial view. It acts once only,
// since a second run would reopen what has been closed by hand. The keys must equal those of the
// week and day parts, because _rebuild looks them up by these.
void VelocityWeekList::_seed()
{
    if (_seeded)
        return;
    _seeded = true;
    for (const ThroughputWeek &week : _summary.weeks) {
        if (week.days.isEmpty())
            continue;
        _expandedWeeks.insert(_key(local_calendar::dateOf(week.weekStart)));
        _expandedDays.insert(_key(local_calendar::dateOf(week.days.first().day)));
        return;
    }
}

void VelocityWeekList::toggleWeek(const QString &key)
{
    // remove reports whether the key was there, so a closed week falls through to the insert.
    if (!_expandedWeeks.remove(key))
        _expandedWeeks.insert(key);
    _rebuild();
}

// Day keys stay in their set while the week is closed, so the same days are open when the week is
// opened again.
void VelocityWeekList::toggleDay(const QString &key)
{
    if (!_expandedDays.remove(key))
        _expandedDays.insert(key);
    _rebuild();
}

// Finds the surface by the object name given in _rebuild. The search starts at the current tree,
// so rows that still await deletion are not found; an unknown key gives null.
QWidget *VelocityWeekList::weekRow(const QString &key) const
{
    return _rows ? _rows->findChild<QWidget *>(QStringLiteral("velocityWeek-") + key) : nullptr;
}

// Holds rows of open weeks only, as days of a closed week are not built.
QList<VelocityDayRow *> VelocityWeekList::dayRows() const
{
    return _rows ? _rows->findChildren<VelocityDayRow *>() : QList<VelocityDayRow *>();
}

void VelocityWeekList::_rebuild()
{
    // Comes before the rows are built, since they read the two sets.
    _seed();
    const KitLook &kit = look();
    _weeks = velocity_parts::weekValues(_summary, kit.translator());
    // A tap on a row rebuilds the rows, so the old ones go once the tap is over.
    if (_rows) {
        column()->removeWidget(_rows);
        // deleteLater acts only once control is back in the event loop; until then the old rows
        // would be visible beside the new ones. The tapped surface also owns the running callback
        // and the key that toggleWeek or toggleDay was given by reference, so both must last until
        // the tap returns.
        _rows->hide();
        _rows->deleteLater();
    }
    _rows = new QWidget;
    auto *rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(new StatText(kit.text(QStringLiteral("velocity_weeks_title")),
                                 {.size = 12, .color = kit.muted}));
    rows->addSpacing(8);
    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->addWidget(
        new VelocityRowColumns(nullptr,
                               {kit.text(QStringLiteral("velocity_col_free")),
                                kit.text(QStringLiteral("velocity_col_done")), QString(),
                                kit.text(QStringLiteral("velocity_col_ratio")), false, true},
                               kit));
    rows->addWidget(header);
    rows->addSpacing(6);

    for (qsizetype i = 0; i < _weeks.size(); ++i) {
        const VelocityWeekParts &week = _weeks.at(i);
        // A week whose days are gone is shown closed even if its key is still in the set; should
        // days return, it is open again.
        const bool open = week.hasDays && _expandedWeeks.contains(week.key);
        if (i > 0)
            rows->addSpacing(6);
        // The callback outlives this loop, and the next _rebuild replaces _weeks, so it captures a
        // copy of the key instead of a reference into the list.
        const QString key = week.key;
        std::function<void()> onTap;
        if (week.hasDays)
            onTap = [this, key] { toggleWeek(key); };
        auto *surface = new VelocityTapSurface(onTap, kit_look::withAlpha(kit.scaffold, 0.6), 10);
        surface->setObjectName(QStringLiteral("velocityWeek-") + key);
        auto *inset = new QVBoxLayout(surface);
        inset->setContentsMargins(10, 9, 10, 9);
        auto *leading = new QWidget;
        auto *leadingRow = new QHBoxLayout(leading);
        leadingRow->setContentsMargins(0, 0, 0, 0);
        leadingRow->setSpacing(0);
        const Icon icon = !week.hasDays ? Icon::Remove
                          : open        ? Icon::ChevronDown
                                        : Icon::ChevronRight;
        auto *iconView = new IconView(icon, 16, kit.muted);
        iconView->setObjectName(QStringLiteral("velocityWeekIcon"));
        leadingRow->addWidget(iconView, 0, Qt::AlignVCenter);
        leadingRow->addSpacing(4);
        auto *label =
            new StatText(week.label, {.size = 12.5, .weight = 700, .color = kit.onSurface});
        // Keeps the label at its natural width, leaving the rest of the leading space to the
        // subtitle.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        leadingRow->addWidget(label, 0, Qt::AlignVCenter);
        leadingRow->addSpacing(8);
        auto *subtitle = new StatText(week.subtitle, {.size = 11.5, .color = kit.muted});
        subtitle->setObjectName(QStringLiteral("velocityWeekSubtitle"));
        subtitle->setMinimumWidth(0);
        leadingRow->addWidget(subtitle, 1, Qt::AlignVCenter);
        inset->addWidget(new VelocityRowColumns(
            leading, {week.free, week.done, week.doneSubtext, week.ratio, true, false}, kit));
        rows->addWidget(surface);
        if (!open)
            continue;
        // Day rows go into the same column right after their week, without extra spacing, so the
        // order of the widgets alone shows which week they belong to.
        for (const VelocityDayParts &day : week.days) {
            const QString dayKey = day.key;
            rows->addWidget(new VelocityDayRow(
                day, _expandedDays.contains(dayKey), [this, dayKey] { toggleDay(dayKey); }, kit));
        }
    }
    // The new tree has no parent until this call; the card's column takes it over once it is
    // complete.
    column()->addWidget(_rows);
}
