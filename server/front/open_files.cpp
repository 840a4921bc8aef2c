/*
 * Works out how many connections the process can hold from its soft descriptor limit, the
 * descriptors already open and a reserve for other work. The limit should be raised before
 * connectionSlots is asked, as the count is taken from whatever limit holds at that moment.
 */
#include "front/open_files.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

namespace wexo::server::open_files {

namespace {

long softLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return long(limit.rlim_cur);
}

} // namespace

long raiseToHardLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        // A failed raise is not reported: the limit is read back below, so the answer is the one
        // in force.
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return softLimit();
}

int reservedBeside(int threads)
{
    constexpr int perThread = 4;
    constexpr int outboundAndMail = 24;
    return std::max(1, threads) * perThread + outboundAndMail;
}

int openNow()
{
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return 0;
    int count = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(folder);
    return std::max(0, count - 1); // the folder's own
}

int connectionSlots(int most, int reserved)
{
    const long soft = softLimit();
    if (soft < 0)
        return most;
    // With a soft limit of 1024, 40 open and 56 reserved (8 threads), 928 are left, then cut to
    // `most`.
    return int(std::clamp<long>(soft - openNow() - reserved, 8, most));
}

} // namespace wexo::server::open_files
