/*
 * Turns the throughput summary and the day's facts, read afresh from the stores, into one set of
 * display values and shows them in widgets that are built once. Construction, a new summary and a
 * change of look all end in _show, which compares the new values with those last shown and leaves
 * the widgets alone if nothing differs. The legends are the exception to the fixed widgets: they
 * are replaced when their texts or the accent change. The switch writes straight to the capacity
 * store, and its position is set from the facts.
 */
#include "statistics/velocity_today_card.h"

#include "app_translations.h"
#include "capacity/capacity_store.h"
#include "icons/icon_view.h"
#include "selection/ui_switch.h"
#include "statistics/stat_text.h"
#include "statistics/velocity_bar_legend.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

// Today's work window: the whole day muted, the free share and the doable share over it.
class VelocityDayBar : public KitWidget
{
public:
    VelocityDayBar()
    {
        setFixedHeight(18);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setShares(double free, double doable, const QColor &accent)
    {
        // Equal shares and accent cause no repaint. The shares are kept as given; painting limits
        // them.
        if (free == _free && doable == _doable && accent == _accent)
            return;
        _free = free;
        _doable = doable;
        _accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const KitLook &kit = look();
        // Each layer starts at the left edge and covers part of the one before, so the calls below
        // must run from the widest meaning to the narrowest. At a width of 400 with 0.5 free and
        // 0.4 doable, the free tint reaches 200 and the accent 160, which leaves 40 of free tint
        // visible. A share above 1 fills the bar, and one of 0 or less draws nothing.
        const auto layer = [&](double share, const QColor &colour) {
            const qreal extent = width() * std::clamp(share, 0.0, 1.0);
            if (extent <= 0)
                return;
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(0, 0, extent, height()), 6, 6);
        };
        layer(1.0, kit_look::withAlpha(kit.muted, 0.18));
        layer(_free, kit_look::withAlpha(kit.success, 0.22));
        layer(_doable, _accent);
    }

private:
    double _free = 0;
    double _doable = 0;
    QColor _accent;
};

namespace {

QWidget *velocityTodayGap(int height)
{
    auto *gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

} // namespace

// The labels start without text and with an invalid colour; the _show call at the end of the
// constructor fills them in, so it has to come after all widgets and layouts exist.
VelocityTodayCard::VelocityTodayCard(const StatisticsStores &stores,
                                     const ThroughputSummary &summary, QWidget *parent)
    : VelocityCard(parent)
    , _stores(stores)
    , _summary(summary)
    , _title(new StatText({}, {.size = 12, .color = QColor()}))
    , _noWorkDay(new StatText({}, {.size = 13, .color = QColor(), .wrap = true}))
    , _formulaRow(new QWidget)
    , _formula(new StatText({}, {.size = 13, .color = QColor()}))
    , _arrow(new IconView(Icon::ChevronRight, 14))
    , _doable(new StatText({}, {.size = 20, .weight = 700, .color = QColor()}))
    , _caption(new StatText({}, {.size = 12.5, .color = QColor(), .wrap = true}))
    , _plain(new StatText({}, {.size = 13, .color = QColor(), .wrap = true}))
    , _barBlock(new QWidget)
    , _bar(new VelocityDayBar)
    , _legends(new QHBoxLayout)
    , _restBlock(new QWidget)
    , _rest(new StatText({}, {.size = 12, .color = QColor(), .wrap = true}))
    , _divider(new QWidget)
    , _applyLabel(new StatText({}, {.size = 12.5, .weight = 600, .color = QColor()}))
    , _switchNote(new StatText({}, {.size = 11.5, .color = QColor(), .wrap = true}))
    , _switch(new UiSwitch(false, [this](bool on) { _stores.capacity.setThroughputEnabled(on); }))
{
    _applyLabel->setObjectName(QStringLiteral("velocityApplyLabel"));
    _switch->setObjectName(QStringLiteral("velocityApplySwitch"));
    column()->addWidget(_title);
    column()->addSpacing(6);
    column()->addWidget(_noWorkDay);

    auto *formula = new QHBoxLayout(_formulaRow);
    formula->setContentsMargins(0, 0, 0, 0);
    formula->setSpacing(10);
    // The formula and the result keep their natural size, so the caption, the one item with
    // stretch, gets the remaining width and wraps within it.
    _formula->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _doable->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    formula->addWidget(_formula, 0, Qt::AlignVCenter);
    formula->addWidget(_arrow, 0, Qt::AlignVCenter);
    formula->addWidget(_doable, 0, Qt::AlignVCenter);
    formula->addWidget(_caption, 1, Qt::AlignVCenter);
    column()->addWidget(_formulaRow);
    column()->addWidget(_plain);

    auto *bar = new QVBoxLayout(_barBlock);
    // The gap above the bar is a margin inside the block, so it disappears with the block on a day
    // off. The rest block below does the same with its 8.
    bar->setContentsMargins(0, 12, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(_bar);
    bar->addSpacing(6);
    _legends->setContentsMargins(0, 0, 0, 0);
    _legends->setSpacing(14);
    bar->addLayout(_legends);
    column()->addWidget(_barBlock);

    auto *rest = new QVBoxLayout(_restBlock);
    rest->setContentsMargins(0, 8, 0, 0);
    rest->addWidget(_rest);
    column()->addWidget(_restBlock);

    column()->addWidget(velocityTodayGap(12));
    _divider->setFixedHeight(1);
    // The line is just the widget's background, filled from the palette's Window colour that _show
    // sets.
    _divider->setAutoFillBackground(true);
    column()->addWidget(_divider);
    column()->addWidget(velocityTodayGap(8));

    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(12);
    auto *switchText = new QVBoxLayout;
    switchText->setSpacing(2);
    switchText->addWidget(_applyLabel);
    switchText->addWidget(_switchNote);
    switchRow->addLayout(switchText, 1);
    switchRow->addWidget(_switch, 0, Qt::AlignVCenter);
    column()->addLayout(switchRow);
    _show();
}

VelocityTodayFacts VelocityTodayCard::inputsOf(const StatisticsStores &stores)
{
    // One moment serves the work day, the free minutes and the same-day test, so midnight passing
    // between these calls cannot make them refer to different days.
    const QDateTime now = DomainClock::now();
    const WorkspacesStore &workspaces = stores.workspaces;
    const CapacityStore &capacity = stores.capacity;
    VelocityTodayFacts inputs;
    inputs.workStartHour = workspaces.workStartHour();
    inputs.workEndHour = workspaces.workEndHour();
    inputs.workDay = workspaces.isWorkDay(now);
    inputs.freeMinutes = capacity.freeMinutesOnDay(now);
    inputs.viewsToday = date_utils::isSameDay(workspaces.selectedDay(), now);
    // With another day on the board this is 0 without asking the store; viewsToday tells that case
    // from a day with no time left.
    inputs.freeMinutesFromNow = inputs.viewsToday ? capacity.totalFreeMinutesToday() : 0;
    inputs.enabled = capacity.throughputEnabled();
    return inputs;
}

void VelocityTodayCard::setSummary(const ThroughputSummary &summary)
{
    _summary = summary;
    _show();
}

void VelocityTodayCard::lookChanged()
{
    // The values carry the accent and the texts but not the muted, surface or divider colours.
    // They could compare equal after a change of look, and _show would then return with the old
    // colours in place. Clearing the flag forces a full pass, legends included.
    _shown = false;
    _show();
}

void VelocityTodayCard::_show()
{
    const KitLook &kit = look();
    const VelocityTodayParts values = velocity_parts::todayValues(_summary, inputsOf(_stores), kit);
    // Until the first pass _values holds only defaults, which must not count as shown.
    if (_shown && values == _values)
        return;
    // Has to be worked out before _values is overwritten below. The accent counts because it
    // colours the swatch of the doable legend.
    const bool legendsChanged = !_shown || values.doableLegend != _values.doableLegend ||
                                values.freeLegend != _values.freeLegend ||
                                values.meetingsLegend != _values.meetingsLegend ||
                                values.accent != _values.accent;
    _values = values;
    _shown = true;
    const Translator texts = kit.translator();
    _title->setText(texts(QStringLiteral("velocity_today")));
    _title->setColor(kit.muted);
    _noWorkDay->setText(texts(QStringLiteral("velocity_today_no_work_day")));
    _noWorkDay->setColor(kit.onSurface);
    // On a day off this note replaces the formula, the plain text and the bar. On a work day the
    // bar is visible together with either the formula row, if there is a preview, or the plain
    // text, so exactly one of the three text parts is shown.
    _noWorkDay->setVisible(!values.workDay);
    _formulaRow->setVisible(values.workDay && values.hasPreview);
    _formula->setText(values.formula);
    _formula->setColor(kit.onSurface);
    _arrow->setColor(kit.muted);
    _doable->setText(date_utils::formatMinutes(values.doableMinutes));
    _doable->setColor(values.accent);
    _caption->setText(values.caption);
    _caption->setColor(kit.muted);
    _plain->setText(values.plain);
    _plain->setColor(kit.onSurface);
    _plain->setVisible(values.workDay && !values.hasPreview);
    _barBlock->setVisible(values.workDay);
    _bar->setShares(values.freeFraction, values.doableFraction, values.accent);
    // _showLegends reads _values, so it can run only after the assignment above.
    if (legendsChanged)
        _showLegends();
    _rest->setText(values.restLine);
    _rest->setColor(kit.muted);
    _restBlock->setVisible(!values.restLine.isEmpty());
    QPalette palette = _divider->palette();
    palette.setColor(QPalette::Window, kit.divider);
    _divider->setPalette(palette);
    _applyLabel->setText(texts(QStringLiteral("velocity_apply_switch")));
    _applyLabel->setColor(kit.onSurface);
    _switchNote->setText(values.switchNote);
    _switchNote->setColor(kit.muted);
    _switchNote->setVisible(!values.switchNote.isEmpty());
    _switch->setColour(kit.success);
    _switch->setOn(values.enabled);
}

void VelocityTodayCard::_showLegends()
{
    // takeAt hands the item over to the caller, and deleting an item does not delete its widget,
    // hence both deletes. The closing stretch has no widget, and deleting null does nothing.
    // Taking it out as well keeps stretches from piling up over repeated calls.
    while (QLayoutItem *item = _legends->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const KitLook &kit = look();
    if (!_values.doableLegend.isEmpty())
        _legends->addWidget(new VelocityBarLegend(_values.accent, _values.doableLegend));
    // Added without a test, unlike its two neighbours, which need a text. The alphas 0.22 here and
    // 0.18 below repeat those in VelocityDayBar::paintEvent; change them together or the swatches
    // no longer match the bar.
    _legends->addWidget(
        new VelocityBarLegend(kit_look::withAlpha(kit.success, 0.22), _values.freeLegend));
    if (!_values.meetingsLegend.isEmpty())
        _legends->addWidget(
            new VelocityBarLegend(kit_look::withAlpha(kit.muted, 0.18), _values.meetingsLegend));
    _legends->addStretch(1);
}
