/*
 * Decides which workspaces may be deleted and when a typed name counts.
 */
#include "settings_window/settings_workspaces_model.h"

namespace settings_workspaces_model {

bool isProtected(const QList<Workspace> &workspaces, int index,
                 const std::optional<QString> &personalId)
{
    if (index < 0 || index >= workspaces.size())
        return false;
    // With three workspaces and the personal one at index 2, only index 1 can be deleted.
    return workspaces.size() < 2 || index == 0 ||
           (personalId && workspaces.at(index).id == *personalId);
}

bool deleteConfirmed(const QString &typed, const QString &name)
{
    return typed.trimmed() == name;
}

} // namespace settings_workspaces_model
