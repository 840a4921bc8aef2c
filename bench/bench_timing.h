#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

// The median time of several runs, and one printed line per figure.
namespace bench_timing {

inline double elapsedMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double medianMs(int runs, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(elapsedMs(run));
    return median(std::move(times));
}

// The medians of two steps timed apart, the second run right after the first each time.
inline std::pair<double, double> medianMsOfTwo(int runs, const std::function<void()> &first,
                                               const std::function<void()> &second)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (int i = 0; i < runs; ++i) {
        firstTimes.push_back(elapsedMs(first));
        secondTimes.push_back(elapsedMs(second));
    }
    return {median(std::move(firstTimes)), median(std::move(secondTimes))};
}

inline void report(const char *what, double ms)
{
    std::printf("%-46s %8.2f ms\n", what, ms);
}

} // namespace bench_timing
