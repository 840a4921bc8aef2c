/*
 * Builds the card for the active workspace's hours, its work days and the capacity outline from
 * the current stores and look. The controls only write to a store: selectors and presets to the
 * workspaces, the switch to the capacity store. Changes announced by the settings or the
 * workspaces, and a new look, run _rebuild, which replaces the whole card. The widget pointers
 * kept in members therefore hold only until the next rebuild.
 */
#include "settings_window/settings_work_hours_card.h"

#include "capacity/capacity_store.h"
#include "editing/kit_labels.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_general_rules.h"
#include "settings_window/settings_work_days_row.h"
#include "workspaces/workspaces_store.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The bolt in its small box: success-tinted while the outline may show, neutral otherwise.
class WorkHoursBoltBox : public QWidget
{
public:
    // State and colours are fixed for the box's life; each rebuild of the card makes a new box.
    WorkHoursBoltBox(bool on, QColor success, QColor muted, QWidget *parent)
        : QWidget(parent)
        , _on(on)
        , _success(success)
        , _muted(muted)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_on ? _success : _muted, _on ? 0.15 : 0.10));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // A margin of 7 on each side leaves the icon 16 by 16 in the box of 30.
        icon_painter::paint(painter, Icon::Bolt, QRectF(rect()).adjusted(7, 7, -7, -7),
                            _on ? _success : _muted);
    }

private:
    bool _on;
    QColor _success;
    QColor _muted;
};

// A selector of whole hours under its label; choosing an entry runs onChoose with its hour.
QComboBox *workHoursSelector(int first, int last, int shown, std::function<void(int)> onChoose,
                             const KitLook &look, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setFont(look.font(13, 500));
    // Both ends are included. The hour is kept as item data, since index and hour differ when the
    // list starts at 1: hour 17 is then at index 16.
    for (int hour = first; hour <= last; ++hour)
        box->addItem(settings_general_rules::hourEntryLabel(hour), hour);
    // An hour that is not in the list gives -1, which leaves the selector without a chosen entry.
    box->setCurrentIndex(box->findData(shown));
    // Only a choice of the user's reaches the setter, never the index set above.
    QObject::connect(box, &QComboBox::activated, box, [box, onChoose = std::move(onChoose)](int i) {
        const QVariant hour = box->itemData(i);
        if (hour.isValid())
            onChoose(hour.toInt());
    });
    return box;
}

} // namespace

SettingsWorkHoursCard::SettingsWorkHoursCard(SettingsStore &settings, WorkspacesStore &workspaces,
                                             CapacityStore &capacity, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
    , _workspaces(workspaces)
    , _capacity(capacity)
{
    setObjectName(QStringLiteral("settingsWorkHoursCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const auto rebuild = [this] { _rebuild(); };
    // The switch's state is read from the settings, so they are watched; the capacity store is
    // only written to and needs no subscription here.
    StateStore::subscribe(settings, this, StateAspect::Features, rebuild);
    StateStore::subscribe(workspaces, this, StateAspect::WorkHours | StateAspect::Workspaces,
                          rebuild);
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

void SettingsWorkHoursCard::_rebuild()
{
    if (_body) {
        // The change that led here may come from a control inside the old card, so that card is
        // hidden now and destroyed once control returns to the event loop.
        _body->hide();
        _body->deleteLater();
    }
    _presets.clear();
    const KitLook look = kit_look::current();
    const SettingsStore &settings = _settings;
    WorkspacesStore *workspaces = &_workspaces;
    const QColor accent = SettingsCard::accentOf(look);
    const int start = workspaces->workStartHour();
    const int end = workspaces->workEndHour();

    auto *card = new SettingsCard(
        look, accent, Icon::Clock,
        look.text(QStringLiteral("settings_work_hours_work_hours_daily_capacity")), this);
    _tag = kit_labels::plain(
        look.text(QStringLiteral("settings_work_hours_workspace_label"),
                  {{QStringLiteral("name"),
                    settings_general_rules::workspaceTagName(workspaces->activeWorkspace())}}),
        look.font(11, 600), accent, card);
    _tag->setObjectName(QStringLiteral("settingsWorkspaceTag"));
    _tag->setContentsMargins(8, 3, 8, 3);
    // HexArgb keeps the alpha of 0.12 in the colour's text; the default form of name() would drop
    // it and give a solid accent.
    _tag->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; }")
                            .arg(kit_look::withAlpha(accent, 0.12).name(QColor::HexArgb)));
    card->headingRow()->addWidget(_tag);

    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(12);
    // Puts a label above its selector; the stretch of 1 gives both columns the same share of the
    // width.
    const auto selectorColumn = [&](const char *labelKey, QComboBox *box) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(6);
        stack->addWidget(kit_labels::plain(look.text(QString::fromLatin1(labelKey)),
                                           look.font(12, 500), look.muted, card));
        stack->addWidget(box);
        selectors->addLayout(stack, 1);
    };
    // Start offers 0 to 23 and end 1 to 24, so a day can end at midnight as hour 24.
    _start = workHoursSelector(
        0, 23, settings_general_rules::startSelectorHour(start),
        [workspaces](int hour) { workspaces->setWorkStartHour(hour); }, look, card);
    _start->setObjectName(QStringLiteral("settingsWorkStart"));
    _end = workHoursSelector(
        1, 24, settings_general_rules::endSelectorHour(end),
        [workspaces](int hour) { workspaces->setWorkEndHour(hour); }, look, card);
    _end->setObjectName(QStringLiteral("settingsWorkEnd"));
    selectorColumn("settings_work_hours_start_time", _start);
    selectorColumn("settings_work_hours_end_time", _end);
    card->body()->addLayout(selectors);

    // Equal chips in one row while every label fits; else two rows of two.
    auto *presets = new UiWrapLayout(6, 6);
    presets->setEqualColumns(true);
    for (const settings_general_rules::WorkHourPreset &preset :
         settings_general_rules::workHourPresets()) {
        // Some presets carry a text key to look up, others the label itself.
        const QString label = preset.labelIsKey ? look.text(preset.label) : preset.label;
        const int presetStart = preset.start;
        const int presetEnd = preset.end;
        // Lit only when both stored hours match: with 9 to 17 stored, a preset of 9 to 18 stays
        // unlit. A tap hands over both hours in one call, so the pair is not set in two steps.
        auto *chip = new SettingsChoiceChip(
            label, presetStart == start && presetEnd == end, look.success, look.track(),
            [workspaces, presetStart, presetEnd] {
                workspaces->setWorkspaceWorkHours(presetStart, presetEnd);
            },
            card);
        chip->setToolTip(label);
        presets->addWidget(chip);
        _presets << chip;
    }
    card->body()->addLayout(presets);

    // This row subscribes to the workspaces store itself; the one before it goes with the old
    // card.
    _days = new SettingsWorkDaysRow(_workspaces, card);
    card->body()->addWidget(_days);

    // Read once for the bolt and the switch, so both show the same state.
    const bool outline = settings.values().capacityOutlineEnabled;
    auto *outlineRow = new QHBoxLayout;
    outlineRow->setSpacing(10);
    outlineRow->addWidget(new WorkHoursBoltBox(outline, look.success, look.muted, card));
    QLabel *outlineLabel = kit_labels::plain(
        look.text(QStringLiteral("settings_work_hours_highlight_daily_capacity_outline")),
        look.font(13, 500), look.onSurface, card);
    // Wrapping lets a long translation take more lines instead of pushing the switch aside.
    outlineLabel->setWordWrap(true);
    outlineRow->addWidget(outlineLabel, 1);
    CapacityStore *capacity = &_capacity;
    _outline = new UiSwitch(
        outline, [capacity](bool on) { capacity->setShowTodayCapacityOutline(on); }, 1.2,
        look.success, card);
    _outline->setObjectName(QStringLiteral("settingsOutlineSwitch"));
    outlineRow->addWidget(_outline);
    card->body()->addLayout(outlineRow);

    // Kept so that the next rebuild can hide and destroy it.
    _body = card;
    layout()->addWidget(card);
}
