#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

// Metadata of stored files. Not declared to the data API: files are reached through the
// storage endpoints only.
void addStorageSchema(Schema &schema)
{
    schema.addMigration(
        Migration{13,
                  QStringLiteral("storage"),
                  {QStringLiteral(
                      "CREATE TABLE storage_objects (id TEXT NOT NULL UNIQUE, bucket TEXT NOT NULL,"
                      " name TEXT NOT NULL, owner_id TEXT, size BIGINT NOT NULL,"
                      " mimetype TEXT, cache_control TEXT, created_at TEXT NOT NULL,"
                      " updated_at TEXT NOT NULL, PRIMARY KEY (bucket, name))")}});
}

} // namespace wexo::server
