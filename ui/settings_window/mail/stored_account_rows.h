#pragma once

#include "settings_window/mail/settings_account_rows.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class IntegrationSourcesCard;
class Prompter;
class QWidget;
struct KitLook;

// What sets the rows of one kind of stored account (CalDAV calendars, mailboxes) apart: the
// names tests find the row and its buttons by, and the texts of the sync button and of the
// question before removing.
struct StoredAccountKind
{
    const char *rowName;
    const char *syncName;
    const char *editName;
    const char *removeName;
    const char *syncTipKey;
    const char *removeTitleKey;
    const char *removeTextKey;
};

// One stored account's row as the section sees it at the moment of a press or a refresh.
struct StoredAccountRowInputs
{
    // The row's fields, its name and whether it syncs; nothing once the account is gone.
    struct Held
    {
        SettingsAccountRowFields fields;
        QString name;
        QString id;
        bool syncing = false;
    };
    std::function<std::optional<Held>(const KitLook &look)> held;
    std::function<void()> sync;
    std::function<void()> edit;
    // Removes the account of the id.
    std::function<QCoro::Task<>(QString id)> remove;
};

namespace stored_account_rows {

// Adds the account's row (the footer under it, sync, edit and remove on its right) to the card;
// each press acts on the account as the state holds it then, removing after a confirmed question.
void add(IntegrationSourcesCard *card, QWidget *context, Prompter &prompter,
         const StoredAccountKind &kind, QWidget *footer, StoredAccountRowInputs calls);

// Asks whether to remove the account named; only a confirmed question of an account with an id
// removes it.
QCoro::Task<> confirmRemove(QWidget *context, Prompter &prompter, const StoredAccountKind &kind,
                            QString name, QString id,
                            std::function<QCoro::Task<>(QString id)> remove);

} // namespace stored_account_rows
