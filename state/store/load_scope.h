#pragma once

#include <QString>

#include <functional>

// What every store reads of the load under way: the active workspace, the signed-in user's
// device keys and the epoch that moves on at every sign-in, sign-out, switch and disposal. The
// shell owns it and moves the epoch; the workspaces store sets the active workspace.
class LoadScope
{
public:
    // `userId` answers the signed-in user's id, empty without one.
    explicit LoadScope(std::function<QString()> userId)
        : _userId(std::move(userId))
    {}

    // The active workspace's id, empty without one.
    const QString &workspaceId() const { return _workspaceId; }
    // The key prefix of the active workspace's device entries ("ws_<id>_"), empty without one.
    QString workspacePrefix() const;
    // "u_<id>_" of the signed-in user, "u_anon_" without one.
    QString userPrefix() const;
    QString userKey(const QString &suffix) const { return userPrefix() + suffix; }
    int epoch() const { return _epoch; }
    // Work begun at `epoch` for `workspaceId` has been overtaken (sign-out, switch, disposal).
    bool overtaken(int epoch, const QString &workspaceId) const
    {
        return _ended || _epoch != epoch || _workspaceId != workspaceId;
    }
    bool ended() const { return _ended; }

    // The shell's: work begun before is overtaken; gives the new epoch.
    int advance() { return ++_epoch; }
    // The shell's at disposal: everything is overtaken from now on.
    void end()
    {
        _ended = true;
        ++_epoch;
    }
    // The workspaces store's.
    void setWorkspaceId(const QString &id) { _workspaceId = id; }

private:
    std::function<QString()> _userId;
    QString _workspaceId;
    int _epoch = 0;
    bool _ended = false;
};
