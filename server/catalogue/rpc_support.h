#pragma once

#include "catalogue/rpc_registry.h"

#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wexo::server {

class ApiError;
class Database;

// Helpers the board's procedures share: membership checks, row writes through the declared
// columns, and deleting a workspace with its files.
namespace rpc_support {

ApiError notFound(const QString &what);
ApiError invalid(const QString &message);

bool isMember(RpcCall &call, const QString &workspaceId);
// Refuses (404, so nothing is told about other workspaces) unless the caller is a member.
void requireMember(RpcCall &call, const QString &workspaceId);
// The node as stored, when it lies in a workspace of the caller; refuses otherwise.
QJsonObject memberNode(RpcCall &call, const QString &nodeId);
// The workspace of the caller's oldest membership, if any.
std::optional<QString> personalWorkspace(RpcCall &call);

// Inserts a row of a declared table; the values are checked against the columns' types.
void insertRow(RpcCall &call, const QString &table, const QJsonObject &row);
// A new id in the clients' style: the prefix, the epoch milliseconds and a random tail.
QString newId(const QString &prefix, const QDateTime &now);
// The instant as stored and answered.
QString stamp(const QDateTime &instant);
// The zone a caller names, when it is one. The name is read as a file below the system's zone
// folder, so a name that climbs out of it (absolute, or with a ".." segment) names none.
std::optional<QTimeZone> zoneNamed(const QString &name);

// Deletes the workspace with every row that hangs off it and its folder of node files.
void deleteWorkspace(RpcCall &call, const QString &workspaceId);
void deleteWorkspace(Database &db, const QString &dataDir, const QString &workspaceId);
// Deletes the account with every row it owns (through the store's cascades), the workspaces
// nobody else belongs to, and its files. Runs inside the caller's transaction.
void deleteAccount(Database &db, const QString &dataDir, const QString &userId);

} // namespace rpc_support

} // namespace wexo::server
