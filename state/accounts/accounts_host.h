#pragma once

#include "client/result.h"
#include "records/node.h"
#include "store/node_reload.h"
#include "store/user_workspaces.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// What the accounts store needs of the areas the application state still holds: the user's
// workspaces, the language and the mail switch, and the board for mails and events that become
// nodes.
class AccountsHost : public virtual UserWorkspaces, public virtual NodeReload
{
public:
    virtual ~AccountsHost() = default;

    // The key's text in the language of the moment, and whether that language is German.
    virtual QString accountsText(const QString &key) const = 0;
    virtual bool accountsInGerman() const = 0;
    // The settings' e-mail switch.
    virtual bool mailEnabled() const = 0;

    // Adds the node like any other, spotlit but not selected; true when the board holds it
    // afterwards (a failed write takes it away again).
    virtual QCoro::Task<bool> addNodeFromAccount(Node node) = 0;
};
