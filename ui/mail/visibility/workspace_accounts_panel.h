#pragma once

#include <QWidget>

class AccountsStore;
class WorkspaceAccountsList;

// Below a workspace in the settings: a header ("Mail & calendar", how many accounts the
// workspace shows, a chevron) that opens and closes the workspace's account list.
class WorkspaceAccountsPanel : public QWidget
{
    Q_OBJECT

public:
    WorkspaceAccountsPanel(AccountsStore &accounts, QString workspaceId, QWidget *parent = nullptr);

    bool isExpanded() const { return _expanded; }
    QWidget *header() const { return _header; }
    // Null until the panel was first opened.
    WorkspaceAccountsList *list() const { return _list; }
    void toggleExpanded();

private:
    AccountsStore &_accounts;
    QString _workspaceId;
    bool _expanded = false;
    QWidget *_header;
    QWidget *_listBox;
    WorkspaceAccountsList *_list = nullptr;
};
