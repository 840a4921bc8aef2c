#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class StateStore;

// What a screen may ask of the shell itself rather than of a store: whether the staged load is
// running, and a workspace switch, which clears and reloads every store. Screens take this instead
// of the whole state.
class ShellActions
{
public:
    virtual ~ShellActions() = default;

    virtual bool isLoading() const = 0;
    // The shell's own notices: a load's start and end, and every store's changes passed on one
    // turn later for screens that show everything.
    virtual const StateStore &notices() const = 0;
    // Clears what belongs to the old workspace and loads the new one's.
    virtual QCoro::Task<> switchWorkspace(QString id) = 0;
};
