/*
 * Fills the schema and the procedure registry by calling the areas' registration functions one
 * after another in a fixed order.
 */
#include "server_catalogue.h"

#include "rpc_registry.h"
#include "schema.h"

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
    addAnnouncementProcedures(rpc);
}
