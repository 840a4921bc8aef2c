#pragma once

#include <memory>

namespace wexo::server {

class NodeScoreView;
class RpcRegistry;
class Schema;
class ScoredBoards;

// Everything the server declares: each area adds its migrations, tables, views and procedures
// in its own schema_*.cpp / rpc_*.cpp file, and buildCatalogue calls them in order. The
// scored boards are shared by the catalogues over one store; none: a set of the schema's own.
void buildCatalogue(Schema &schema, RpcRegistry &rpc,
                    std::shared_ptr<ScoredBoards> scoredBoards = nullptr);

void addAuthSchema(Schema &schema);
void addWorkspaceSchema(Schema &schema);
void addWorkspaceProcedures(RpcRegistry &rpc);
// Answers the view of the scored board, whose pages the board's procedures read.
std::shared_ptr<NodeScoreView> addBoardSchema(Schema &schema,
                                              std::shared_ptr<ScoredBoards> scoredBoards);
void addAccountSchema(Schema &schema);
void addAppInfoSchema(Schema &schema);
void addStorageSchema(Schema &schema);
// The administrator's console (dashboard_schema.cpp).
void addDashboardSchema(Schema &schema);
void addNodeProcedures(RpcRegistry &rpc, std::shared_ptr<NodeScoreView> scores);
void addAccountProcedures(RpcRegistry &rpc);
void addMeetingProcedures(RpcRegistry &rpc);
void addAnnouncementProcedures(RpcRegistry &rpc);
// Which columns a client may write (client_columns.cpp); after every table is declared.
void addClientColumnRules(Schema &schema);

class TableDef;
// The computed columns of "node_scores" (node_score_view.cpp).
std::shared_ptr<NodeScoreView> addNodeScoreColumns(TableDef &table,
                                                   std::shared_ptr<ScoredBoards> scoredBoards);

} // namespace wexo::server
