#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace quorvel::bench {

// Each thread of a process with its name and its context switches so far (voluntary and
// nonvoluntary, from /proc/PID/task/TID/status): every one is a wake-up of that thread.
struct ThreadSwitches {
    std::string name;
    long long switches = 0;
};
std::map<pid_t, ThreadSwitches> SampleThreadSwitches(pid_t pid);

// The wake-ups of each thread between two samples, in the threads' order of birth; a thread
// born in between counts from zero.
std::vector<std::pair<std::string, long long>>
WakeupsBetween(const std::map<pid_t, ThreadSwitches>& before,
               const std::map<pid_t, ThreadSwitches>& after);

} // namespace quorvel::bench
