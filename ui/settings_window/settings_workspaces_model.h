#pragma once

#include "records/workspace.h"

#include <QList>
#include <QString>

#include <optional>

namespace settings_workspaces_model {

// The personal workspace, the first of the list, and the only one cannot be deleted.
bool isProtected(const QList<Workspace> &workspaces, int index,
                 const std::optional<QString> &personalId);
// The typed confirmation, blanks around it aside, names the workspace exactly.
bool deleteConfirmed(const QString &typed, const QString &name);

} // namespace settings_workspaces_model
