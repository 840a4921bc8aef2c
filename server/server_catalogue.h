#pragma once

class RpcRegistry;
class Schema;

// Everything the server declares: each area adds its migrations, tables, views and procedures
// in its own schema_*.cpp / rpc_*.cpp file, and buildCatalogue calls them in order.
void buildCatalogue(Schema &schema, RpcRegistry &rpc);

void addAuthSchema(Schema &schema);
void addWorkspaceSchema(Schema &schema);
void addWorkspaceProcedures(RpcRegistry &rpc);
