/*
 * Builds the key prefixes that keep device entries apart by workspace and user, asking for the
 * user's id at each call.
 */
#include "store/load_scope.h"

QString LoadScope::workspacePrefix() const
{
    return _workspaceId.isEmpty() ? QString()
                                  : QStringLiteral("ws_") + _workspaceId + QLatin1Char('_');
}

QString LoadScope::userPrefix() const
{
    const QString id = _userId ? _userId() : QString();
    return id.isEmpty() ? QStringLiteral("u_anon_") : QStringLiteral("u_") + id + QLatin1Char('_');
}
