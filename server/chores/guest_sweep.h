#pragma once

#include <QString>

#include <memory>

namespace wexo::server {

class Database;
class FunctionStore;
class HostedChores;
struct StoreWriter;
struct ServerOptions;

// Deletes the guests whose week is over, with everything they own, as the console tells the
// administrator: in the local backend's store, or in a hosted project's database beside which
// the functions run. Runs on the server's own thread with a connection of its own (to the local
// store only while it runs), never on a request thread.
class GuestSweep
{
public:
    GuestSweep();
    ~GuestSweep();

    // Checks that the store at storePath opens; each run opens a connection of its own. The
    // options give the clock and the data folder and, like the writer, must outlive the sweep.
    bool open(const QString &storePath, StoreWriter &writer, const ServerOptions &options,
              QString *error);
    // Works beside a hosted project through the connection given, its own.
    void openHosted(std::unique_ptr<HostedChores> chores, const ServerOptions &options);
    // The number of guests deleted.
    int run();
    // The connection to the hosted project's database, which the server's other periodic work
    // shares; none over the local store.
    HostedChores *hostedConnection() const { return _hosted.get(); }

private:
    const ServerOptions *_options = nullptr;
    QString _storePath;
    StoreWriter *_writer = nullptr;
    std::unique_ptr<HostedChores> _hosted;
};

} // namespace wexo::server
