#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"

namespace wexo::server {

class Database;
class JwtSigner;
struct ServerOptions;

// File storage under /storage/v1: upload (x-upsert), signed addresses and downloads through
// them, removal and listing, for the buckets "avatars" (a user's own folder, named by the
// user id) and "node-files" (a workspace's folder, named by its id, for its members).
// Errors answer in the storage service's shape {"statusCode","error","message"}.
class StorageApi
{
public:
    StorageApi(Database &db, const JwtSigner &signer, const ServerOptions &options);

    // A signed download carries its own proof and needs neither key nor bearer.
    static bool isSignedDownload(const ApiRequest &request);
    // A read of the public bucket, which needs no keys either.
    static bool isPublicDownload(const ApiRequest &request);
    // path: what follows "/storage/v1/".
    ApiReply handle(const ApiRequest &request, const Caller &caller, const QString &path);

private:
    ApiReply dispatch(const ApiRequest &request, const Caller &caller, const QString &path);
    ApiReply upload(const ApiRequest &request, const Caller &caller, const QString &bucket,
                    const QString &name);
    ApiReply sign(const ApiRequest &request, const Caller &caller, const QString &bucket,
                  const QString &name);
    // By signed address: the token names the object.
    ApiReply download(const ApiRequest &request, const QString &bucket, const QString &name);
    // The object's bytes (none for HEAD) with its type; the caller's right is already checked.
    ApiReply serveObject(const ApiRequest &request, const QString &bucket, const QString &name);
    ApiReply remove(const ApiRequest &request, const Caller &caller, const QString &bucket);
    ApiReply list(const ApiRequest &request, const Caller &caller, const QString &bucket);
    // Refuses unless the caller may reach the folder the path lies in.
    void requireReach(const Caller &caller, const QString &bucket, const QString &path);

    Database &_db;
    const JwtSigner &_signer;
    const ServerOptions &_options;
};

} // namespace wexo::server
