#include "settings_window/settings_work_days_row.h"

#include "app_state/app_state.h"
#include "settings/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_choice_chip.h"
#include "state_bridge/state_look_feed.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsWorkDaysRow::SettingsWorkDaysRow(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("settingsWorkDaysRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const auto rebuild = [this] { _rebuild(); };
    StateStore::subscribe(state.settings(), this, state_aspects::look, rebuild);
    StateStore::subscribe(state.workspaces(), this,
                          StateAspect::WorkHours | StateAspect::Workspaces, rebuild);
    _rebuild();
}

void SettingsWorkDaysRow::_rebuild()
{
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _chips.clear();
    const KitLook look = state_look::lookOf(_state);
    const SettingsStore &settings = _state.settings();
    const QList<int> days = _state.workspaces().workDays();
    const QColor primary = QColor::fromRgba(settings.primaryColor());
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsCard::label(settings.tr(QStringLiteral("settings_work_days_label")),
                                          look.font(12, 500), look.muted, body));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    WorkspacesStore *workspaces = &_state.workspaces();
    for (int day = 1; day <= 7; ++day) {
        auto *chip = new SettingsChoiceChip(
            settings.tr(QStringLiteral("date_weekday_short_%1").arg(day)), days.contains(day),
            primary, look.scaffold, [workspaces, day] { workspaces->toggleWorkDay(day); }, body);
        chip->setToolTip(settings.tr(QStringLiteral("date_weekday_long_%1").arg(day)));
        chip->setMinimumWidth(36);
        row->addWidget(chip, 1);
        _chips << chip;
    }
    column->addLayout(row);
    _body = body;
    layout()->addWidget(body);
}
