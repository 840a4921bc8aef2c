#include "catalogue/server_catalogue.h"

#include "catalogue/rpc_registry.h"
#include "sql/schema.h"

namespace wexo::server {

void buildCatalogue(Schema &schema, RpcRegistry &rpc)
{
    addAuthSchema(schema);
    addWorkspaceSchema(schema);
    addWorkspaceProcedures(rpc);
    addBoardSchema(schema);
    addAccountSchema(schema);
    addAppInfoSchema(schema);
    addStorageSchema(schema);
    addNodeProcedures(rpc);
    addAccountProcedures(rpc);
    addMeetingProcedures(rpc);
    addAnnouncementProcedures(rpc);
}

} // namespace wexo::server
