/*
 * Shows the mail preferences as two switches and a row of hour chips, all read from and written to
 * the features store. The constructor only installs a layout and registers _rebuild for changes of
 * the features and of the look; the card itself comes from those callbacks. Each rebuild throws
 * the former card away and makes a new one from the current values, so no widget has to be updated
 * in place. A switch or chip calls its setter and leaves the rest to the next rebuild.
 */
#include "settings_window/settings_email_notify_card.h"

#include "editing/kit_labels.h"
#include "framing/ui_wrap_layout.h"
#include "look/kit_look_provider.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_general_rules.h"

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
    texts->addWidget(kit_labels::plain(title, look.font(13, 600), look.onSurface, parent));
    QLabel *lineLabel = kit_labels::plain(line, look.font(12, 400), look.muted, parent);
    lineLabel->setWordWrap(true);
    texts->addWidget(lineLabel);
    // The stretch pushes the switch to the right edge and lets the line wrap in the width that is
    // left.
    row->addLayout(texts, 1);
    auto *toggle = new UiSwitch(on, std::move(onChanged), 1.2, accent, parent);
    row->addWidget(toggle);
    into->addLayout(row);
    return toggle;
}

} // namespace

SettingsEmailNotifyCard::SettingsEmailNotifyCard(SettingsStore &settings, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
{
    setObjectName(QStringLiteral("settingsEmailNotifyCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Registered after the column exists, because _rebuild adds its card to layout(), which would
    // be null before.
    StateStore::subscribe(settings, this, StateAspect::Features, [this] { _rebuild(); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

void SettingsEmailNotifyCard::_rebuild()
{
    // A rebuild can start inside the handler of a switch or chip of this very card, so deleting it
    // at once would destroy an object still in use. It is hidden now, as otherwise both cards
    // would take up room until the event loop deletes the old one.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    // These chips belong to the old card and would dangle after its deletion. The two switch
    // pointers need no clearing, since they are overwritten below.
    _hours.clear();
    const KitLook look = kit_look::current();
    // The handlers capture this pointer by value and not the card object, so they depend on the
    // store's lifetime alone.
    SettingsStore *settings = &_settings;
    // In the monochrome preset this card speaks in the text colour.
    const QColor accent = look.grayscale ? look.onSurface : SettingsCard::accentOf(look);
    auto *card = new SettingsCard(look, accent, Icon::Bell,
                                  look.text(QStringLiteral("settings_email_notify_title")), this);
    QLabel *description = kit_labels::plain(look.text(QStringLiteral("settings_email_notify_desc")),
                                            look.font(12, 400), look.muted, card);
    description->setWordWrap(true);
    card->body()->addWidget(description);
    _reminders = emailNotifyRow(
        card->body(), look, look.text(QStringLiteral("settings_email_notify_reminders")),
        look.text(QStringLiteral("settings_email_notify_reminders_desc")),
        settings->features().emailTaskReminders(), accent,
        [settings](bool on) { settings->features().setEmailTaskReminders(on); }, card);
    _reminders->setObjectName(QStringLiteral("settingsRemindersSwitch"));
    _overdue = emailNotifyRow(
        card->body(), look, look.text(QStringLiteral("settings_email_notify_overdue")),
        look.text(QStringLiteral("settings_email_notify_overdue_desc")),
        settings->features().emailOverdueDigest(), accent,
        [settings](bool on) { settings->features().setEmailOverdueDigest(on); }, card);
    _overdue->setObjectName(QStringLiteral("settingsOverdueSwitch"));

    QFont small = look.font(11, 700);
    card->body()->addWidget(kit_labels::plain(
        look.text(QStringLiteral("settings_email_notify_hour")), small, look.muted, card));
    auto *hoursBox = new QWidget(card);
    auto *hours = new UiWrapLayout(6, 6, hoursBox);
    // At most one chip is selected. A stored hour that is not in the list, such as 10, leaves them
    // all unselected.
    for (const int hour : settings_general_rules::notifyHours()) {
        auto *chip = new SettingsChoiceChip(
            settings_general_rules::notifyHourLabel(hour),
            settings->features().emailNotifyHour() == hour, accent, Qt::transparent,
            [settings, hour] { settings->features().setEmailNotifyHour(hour); }, hoursBox);
        // 66 px, or what its hour needs at a larger text scale.
        chip->setMinimumWidth(66);
        chip->setFixedHeight(32);
        hours->addWidget(chip);
        _hours << chip;
    }
    card->body()->addWidget(hoursBox);

    // Remembered so that the next rebuild can remove it.
    _body = card;
    layout()->addWidget(card);
}
