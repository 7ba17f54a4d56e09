#pragma once
#include <ctime>

namespace bench {

// CPU time of the calling thread in microseconds: what a timed loop costs, whatever else the host runs.
inline double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

} // namespace bench
