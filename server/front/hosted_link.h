#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "chores/hosted_chores.h"

#include <memory>

namespace wexo::server {

class FunctionStore;
class ServerCore;

// One serving thread's side of the functions-only mode beside a hosted project.
class HostedThread
{
public:
    virtual ~HostedThread() = default;
    virtual bool open(QString *error) = 0;
    // Throws ApiError for a refused request.
    virtual ApiReply dispatch(const ApiRequest &request) = 0;
    virtual FunctionStore &store() = 0;
};

// How a server reaches a hosted project's database. Only wexo-server installs one: the desktop
// program's embedded backend never runs beside a hosted project, so it does not load the
// database's client library (and the libraries that library pulls in) at every start.
class HostedLink
{
public:
    virtual ~HostedLink() = default;
    // Fails early on a database that cannot be reached.
    virtual bool probe(const QString &conninfo, QString *error) = 0;
    virtual std::unique_ptr<HostedThread> thread(ServerCore &core) = 0;
    virtual std::unique_ptr<HostedChores> chores(const QString &conninfo, QString *error) = 0;

    // Set once, before any server starts; the link must outlive every server.
    static void install(HostedLink *link);
    // None unless installed.
    static HostedLink *installed();
};

} // namespace wexo::server
