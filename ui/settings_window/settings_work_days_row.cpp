/*
 * Shows the work days as a row of chips that mirror the store. A tap only calls toggleWorkDay; the
 * chips change when the store's subscription runs _rebuild, which makes the whole body afresh, as
 * does a change of look.
 */
#include "settings_window/settings_work_days_row.h"

#include "editing/kit_labels.h"
#include "look/kit_look_provider.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_choice_chip.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsWorkDaysRow::SettingsWorkDaysRow(WorkspacesStore &workspaces, QWidget *parent)
    : QWidget(parent)
    , _workspaces(workspaces)
{
    setObjectName(QStringLiteral("settingsWorkDaysRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(workspaces, this, StateAspect::WorkHours | StateAspect::Workspaces,
                          [this] { _rebuild(); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

void SettingsWorkDaysRow::_rebuild()
{
    if (_body) {
        // The rebuild can start from a tap on a chip in this body, so the body is hidden at once
        // but destroyed later, when the chip's handler has returned.
        _body->hide();
        _body->deleteLater();
    }
    // These pointers go with the old body, so a caller must fetch chips() again after a rebuild.
    _chips.clear();
    const KitLook look = kit_look::current();
    const QList<int> days = _workspaces.workDays();
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(kit_labels::plain(look.text(QStringLiteral("settings_work_days_label")),
                                        look.font(12, 500), look.muted, body));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    WorkspacesStore *workspaces = &_workspaces;
    // One number serves as text key and store value: day 3 reads date_weekday_short_3 and toggles
    // day 3.
    for (int day = 1; day <= 7; ++day) {
        auto *chip = new SettingsChoiceChip(
            look.text(QStringLiteral("date_weekday_short_%1").arg(day)), days.contains(day),
            look.primary, look.scaffold, [workspaces, day] { workspaces->toggleWorkDay(day); },
            body);
        chip->setToolTip(look.text(QStringLiteral("date_weekday_long_%1").arg(day)));
        chip->setMinimumWidth(36);
        row->addWidget(chip, 1);
        _chips << chip;
    }
    column->addLayout(row);
    _body = body;
    layout()->addWidget(body);
}
