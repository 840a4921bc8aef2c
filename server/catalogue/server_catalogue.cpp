/*
 * Fills the schema and the procedure registry, one area after another. The order matters:
 * addBoardSchema returns the score view that addNodeProcedures takes, and addClientColumnRules has
 * to follow the calls that declare tables.
 */
#include "catalogue/server_catalogue.h"

#include "catalogue/node_score_view.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/scored_boards.h"
#include "sql/schema.h"

namespace wexo::server {

void buildCatalogue(Schema &schema, RpcRegistry &rpc, std::shared_ptr<ScoredBoards> scoredBoards)
{
    addAuthSchema(schema);
    addWorkspaceSchema(schema);
    addWorkspaceProcedures(rpc);
    std::shared_ptr<NodeScoreView> scores = addBoardSchema(
        schema, scoredBoards ? std::move(scoredBoards) : std::make_shared<ScoredBoards>());
    addAccountSchema(schema);
    addAppInfoSchema(schema);
    addStorageSchema(schema);
    addDashboardSchema(schema);
    addClientColumnRules(schema);
    addNodeProcedures(rpc, std::move(scores));
    addAccountProcedures(rpc);
    addMeetingProcedures(rpc);
    addAnnouncementProcedures(rpc);
}

} // namespace wexo::server
