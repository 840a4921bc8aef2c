#pragma once

#include "records/workspace.h"
#include "settings_window/settings_design_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AccountsStore;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SettingsSwatchRowDialog;
class SettingsWorkspacesDeleteDialog;
class ShellHost;
class WorkspacesStore;

// The user's workspaces: switch the active one, create one with a name and a colour, rename and
// recolour one, delete one after typing its name. The personal workspace, the first one and the
// only one cannot be deleted. Under each row lies the panel of the accounts shown there, and a
// new workspace offers the choice of its accounts.
class SettingsWorkspacesSection : public SettingsDesignCard
{
    Q_OBJECT

public:
    // The panel of the accounts shown in a workspace; none when it gives nothing.
    using AccountsPanelFactory =
        std::function<QWidget *(const QString &workspaceId, QWidget *parent)>;
    // Offers the choice of accounts a new workspace shows.
    using OfferAccounts = std::function<void(const QString &workspaceId)>;

    // `accounts` tells whether there is anything to offer a new workspace; the shell switches.
    SettingsWorkspacesSection(WorkspacesStore &workspaces, AccountsStore &accounts,
                              SettingsStore &settings, ShellHost &shell,
                              AccountsPanelFactory accountsPanel, OfferAccounts offerAccounts,
                              QWidget *parent = nullptr);

    struct Row
    {
        QString id;
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QLabel *personal = nullptr; // null unless protected
        QLabel *activeBadge = nullptr;
        QPushButton *switchButton = nullptr;
        QToolButton *edit = nullptr;
        QToolButton *remove = nullptr;
        QWidget *accountsPanel = nullptr;
    };
    const QList<Row> &rows() const { return _rows; }
    QPushButton *addButton() const { return _add; }

    // The dialogs, opened over the window the section lies in; the dialog is answered too.
    SettingsSwatchRowDialog *showAddEditWorkspaceDialog(std::optional<Workspace> existing = {});
    SettingsWorkspacesDeleteDialog *showDeleteWorkspaceDialog(const Workspace &workspace);
    QCoro::Task<> createAndOfferAccounts(QString name, QString colour);

protected:
    void refreshLook() override;

private:
    void _rebuildRows();
    void _open(QWidget *dialog);

    WorkspacesStore &_workspaces;
    AccountsStore &_accounts;
    ShellHost &_shell;
    AccountsPanelFactory _accountsPanel;
    OfferAccounts _offerAccounts;
    QPushButton *_add;
    QLabel *_hint;
    QVBoxLayout *_list;
    QList<Row> _rows;
};
