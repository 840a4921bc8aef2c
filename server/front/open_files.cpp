#include "front/open_files.h"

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
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return softLimit();
}

int connectionSlots(int most)
{
    const long soft = softLimit();
    if (soft < 0)
        return most;
    return int(std::clamp<long>(soft / 2, 8, most));
}

} // namespace wexo::server::open_files
