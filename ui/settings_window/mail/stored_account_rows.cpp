/*
 * Builds the row that stored accounts of different kinds share, with the differences passed in as
 * names, text keys and callbacks. add() wires the buttons and gives the card a refresh callback;
 * both it and the remove button ask held() for the account anew, so neither works from an old
 * copy. confirmRemove() puts the question and then runs the caller's remove callback.
 */
#include "settings_window/mail/stored_account_rows.h"

#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"
#include "prompts/prompter.h"
#include "settings_window/mail/settings_account_row.h"

#include <QHBoxLayout>
#include <QPointer>

namespace stored_account_rows {

void add(IntegrationSourcesCard *card, QWidget *context, Prompter &prompter,
         const StoredAccountKind &kind, QWidget *footer, StoredAccountRowInputs calls)
{
    auto *sync = new IntegrationIconButton(Icon::Sync, kind.syncName);
    auto *edit = new IntegrationIconButton(Icon::Edit, kind.editName);
    auto *remove = new IntegrationIconButton(Icon::Delete, kind.removeName);
    QObject::connect(sync, &QAbstractButton::clicked, context, calls.sync);
    QObject::connect(edit, &QAbstractButton::clicked, context, calls.edit);
    Prompter *asks = &prompter;
    // Only the address is kept, here and for the prompter, and used at later presses and
    // refreshes. Both objects must outlive the row; a kind made as a local of the caller would
    // dangle.
    const StoredAccountKind *described = &kind;
    // The name and id are fetched at the press, so the question shows the current name. An account
    // that is gone yields nothing and no question.
    QObject::connect(remove, &QAbstractButton::clicked, context, [context, asks, described, calls] {
        if (const std::optional<StoredAccountRowInputs::Held> held =
                calls.held(kit_look::current()))
            confirmRemove(context, *asks, *described, held->name, held->id, calls.remove);
    });
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (QWidget *button : {static_cast<QWidget *>(sync), static_cast<QWidget *>(edit),
                            static_cast<QWidget *>(remove)})
        line->addWidget(button);
    auto *row = new SettingsAccountRow(footer, actions);
    row->setObjectName(QString::fromLatin1(kind.rowName));
    // For an account that is gone the callback returns early and the row keeps its last contents.
    card->addRow(row, [row, sync, edit, remove, described, held = calls.held] {
        const KitLook &look = kit_look::current();
        const std::optional<StoredAccountRowInputs::Held> account = held(look);
        if (!account)
            return;
        row->setFields(account->fields, look);
        sync->setLookAndColour(look, integration_pieces::sectionAccent(look));
        sync->setToolTip(look.text(QString::fromLatin1(described->syncTipKey)));
        sync->setBusy(account->syncing);
        edit->setLookAndColour(look, look.secondaryText());
        edit->setToolTip(look.text(QStringLiteral("detail_comments_edit")));
        remove->setLookAndColour(look, look.danger);
        remove->setToolTip(look.text(QStringLiteral("settings_calendars_delete")));
    });
}

// The name, id and callback are taken by value because the coroutine's frame must own them across
// the wait; the caller's held account ends with the click handler. The kind is read only before
// the wait.
QCoro::Task<> confirmRemove(QWidget *context, Prompter &prompter, const StoredAccountKind &kind,
                            QString name, QString id,
                            std::function<QCoro::Task<>(QString id)> remove)
{
    const QPointer<QWidget> self(context);
    const KitLook look = kit_look::current();
    ConfirmRequest request;
    request.icon = Icon::Delete;
    request.iconColor = look.danger;
    request.title = look.text(QString::fromLatin1(kind.removeTitleKey));
    request.text = look.text(QString::fromLatin1(kind.removeTextKey), {{"name", name}});
    request.declineLabel = look.text(QStringLiteral("cancel"));
    request.confirmLabel = look.text(QStringLiteral("settings_calendars_delete"));
    request.confirmColor = look.danger;
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    // If the context was deleted during the question, nothing is removed, whatever the answer.
    if (!self || answer != ConfirmAnswer::Confirmed || id.isEmpty())
        co_return;
    co_await remove(id);
}

} // namespace stored_account_rows
