#pragma once

#include "client/result.h"
#include "store/node_reload.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

class Preferences;

// What the board store needs of the areas the application state still holds: the active
// workspace, the device preferences, the session's name for comments, the onboarding hints, the
// mails linked to nodes and the node reload after a failed write.
class BoardHost : public virtual NodeReload
{
public:
    virtual ~BoardHost() = default;

    // The device preferences, or none.
    virtual Preferences *boardPreferences() const = 0;
    // The author new comments carry: the profile's name, else its address.
    virtual QString commentAuthorName() const = 0;
    // One hint shown at a time; a hint once shown never comes back.
    virtual void raiseBoardHint(const QString &hintId) = 0;
    // Removed nodes leave what other areas link to them.
    virtual void boardNodesRemoved(const QSet<QString> &ids) = 0;
};
