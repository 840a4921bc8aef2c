#pragma once

#include "mail/visibility/account_visibility_model.h"

#include <QList>
#include <QWidget>

class AccountsStore;
class QLabel;
class QVBoxLayout;

// Every mail and calendar account with one checkbox per view, for one workspace; a muted line
// when the user has none.
class WorkspaceAccountsList : public QWidget
{
    Q_OBJECT

public:
    WorkspaceAccountsList(AccountsStore &accounts, QString workspaceId, QWidget *parent = nullptr);

    const QString &workspaceId() const { return _workspaceId; }
    QLabel *emptyLabel() const { return _empty; }

private:
    void _refresh();

    AccountsStore &_accounts;
    QString _workspaceId;
    QLabel *_empty;
    QWidget *_rows;
    QVBoxLayout *_rowColumn;
    QList<WorkspaceAccountEntry> _shown;
    bool _built = false;
};
