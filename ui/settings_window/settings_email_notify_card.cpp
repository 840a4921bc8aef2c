#include "settings_window/settings_email_notify_card.h"

#include "app_state/app_state.h"
#include "framing/ui_wrap_layout.h"
#include "selection/ui_switch.h"
#include "settings/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_general_rules.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A title over its line, with the switch at the right.
UiSwitch *emailNotifyRow(QVBoxLayout *into, const KitLook &look, const QString &title,
                         const QString &line, bool on, const QColor &accent,
                         std::function<void(bool)> onChanged, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SettingsCard::label(title, look.font(13, 600), look.onSurface, parent));
    QLabel *lineLabel = SettingsCard::label(line, look.font(12, 400), look.muted, parent);
    lineLabel->setWordWrap(true);
    texts->addWidget(lineLabel);
    row->addLayout(texts, 1);
    auto *toggle = new UiSwitch(on, std::move(onChanged), 1.2, accent, parent);
    row->addWidget(toggle);
    into->addLayout(row);
    return toggle;
}

} // namespace

SettingsEmailNotifyCard::SettingsEmailNotifyCard(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("settingsEmailNotifyCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(state.settings(), this, state_aspects::look | StateAspect::Features,
                          [this] { _rebuild(); });
    _rebuild();
}

void SettingsEmailNotifyCard::_rebuild()
{
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _hours.clear();
    const KitLook look = state_look::lookOf(_state);
    SettingsStore *settings = &_state.settings();
    // In the monochrome preset this card speaks in the text colour.
    const QColor accent = settings->isGrayscale() ? look.onSurface : SettingsCard::accentOf(_state);
    auto *card =
        new SettingsCard(look, accent, Icon::Bell,
                         settings->tr(QStringLiteral("settings_email_notify_title")), this);
    QLabel *description =
        SettingsCard::label(settings->tr(QStringLiteral("settings_email_notify_desc")),
                            look.font(12, 400), look.muted, card);
    description->setWordWrap(true);
    card->body()->addWidget(description);
    _reminders = emailNotifyRow(
        card->body(), look, settings->tr(QStringLiteral("settings_email_notify_reminders")),
        settings->tr(QStringLiteral("settings_email_notify_reminders_desc")),
        settings->features().emailTaskReminders(), accent,
        [settings](bool on) { settings->features().setEmailTaskReminders(on); }, card);
    _reminders->setObjectName(QStringLiteral("settingsRemindersSwitch"));
    _overdue = emailNotifyRow(
        card->body(), look, settings->tr(QStringLiteral("settings_email_notify_overdue")),
        settings->tr(QStringLiteral("settings_email_notify_overdue_desc")),
        settings->features().emailOverdueDigest(), accent,
        [settings](bool on) { settings->features().setEmailOverdueDigest(on); }, card);
    _overdue->setObjectName(QStringLiteral("settingsOverdueSwitch"));

    QFont small = look.font(11, 700);
    card->body()->addWidget(SettingsCard::label(
        settings->tr(QStringLiteral("settings_email_notify_hour")), small, look.muted, card));
    auto *hoursBox = new QWidget(card);
    auto *hours = new UiWrapLayout(6, 6, hoursBox);
    for (const int hour : settings_general_rules::notifyHours()) {
        auto *chip = new SettingsChoiceChip(
            settings_general_rules::notifyHourLabel(hour),
            settings->features().emailNotifyHour() == hour, accent, Qt::transparent,
            [settings, hour] { settings->features().setEmailNotifyHour(hour); }, hoursBox);
        chip->setFixedSize(66, 32);
        hours->addWidget(chip);
        _hours << chip;
    }
    card->body()->addWidget(hoursBox);

    _body = card;
    layout()->addWidget(card);
}
