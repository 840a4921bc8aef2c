#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class StateStore;

// What a screen may ask of the shell itself rather than of a store: whether the staged load is
// running, and a workspace switch, which clears and reloads every store. Screens take this instead
// of the whole state.
class ShellHost
{
public:
    virtual ~ShellHost() = default;

    virtual bool isLoading() const = 0;
    // The shell's own notices: a load's start and end (every aspect), a node reload. A store's
    // changes come from that store.
    virtual const StateStore &notices() const = 0;
    // Clears what belongs to the old workspace and loads the new one's.
    virtual QCoro::Task<> switchWorkspace(QString id) = 0;
};
