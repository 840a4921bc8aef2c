#pragma once

#include <QString>

#include <memory>

namespace wexo::server {

class Database;
class ServerCore;

// Deletes the guests whose week is over, with everything they own, as the console tells the
// administrator. Runs on the server's own thread with a connection of its own, never on a
// request thread.
class GuestSweep
{
public:
    GuestSweep();
    ~GuestSweep();

    bool open(ServerCore &core, QString *error);
    // The number of guests deleted.
    int run();

private:
    ServerCore *_core = nullptr;
    std::unique_ptr<Database> _db;
};

} // namespace wexo::server
