#pragma once

namespace wexo::server {

class RpcRegistry;
class Schema;

// Everything the server declares: each area adds its migrations, tables, views and procedures
// in its own schema_*.cpp / rpc_*.cpp file, and buildCatalogue calls them in order.
void buildCatalogue(Schema &schema, RpcRegistry &rpc);

void addAuthSchema(Schema &schema);
void addWorkspaceSchema(Schema &schema);
void addWorkspaceProcedures(RpcRegistry &rpc);
void addBoardSchema(Schema &schema);
void addAccountSchema(Schema &schema);
void addAppInfoSchema(Schema &schema);
void addStorageSchema(Schema &schema);
void addNodeProcedures(RpcRegistry &rpc);
void addAccountProcedures(RpcRegistry &rpc);
void addMeetingProcedures(RpcRegistry &rpc);
void addAnnouncementProcedures(RpcRegistry &rpc);

class TableDef;
// The computed columns of "node_scores" (node_score_view.cpp).
void addNodeScoreColumns(TableDef &table);

} // namespace wexo::server
