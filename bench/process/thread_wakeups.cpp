/*
 * Sums the context switches of every listed thread from procfs, then subtracts two such samples by
 * thread id to give per-thread counts for the interval.
 */
#include "bench/process/thread_wakeups.h"

#include <filesystem>
#include <fstream>

namespace quorvel::bench {

std::map<pid_t, ThreadSwitches> SampleThreadSwitches(pid_t pid) {
    std::map<pid_t, ThreadSwitches> threads;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With the error code passed, a tasks directory that can't be opened gives an end iterator, so
    // the result is an empty map, not an exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        ThreadSwitches thread;
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) {
                thread.name = line.substr(line.find_first_not_of(" \t", 5));
            } else if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                       line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                // Runs once for each of the two counters, hence the sum; stoll skips the tab after
                // the colon.
                thread.switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
        threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = thread;
    }
    return threads;
}

std::vector<std::pair<std::string, long long>>
WakeupsBetween(const std::map<pid_t, ThreadSwitches>& before,
               const std::map<pid_t, ThreadSwitches>& after) {
    std::vector<std::pair<std::string, long long>> wakeups;
    // Threads found only in the earlier sample are left out.
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        // With 120 switches before and 150 after, this gives 30; with no earlier entry, 150.
        wakeups.emplace_back(thread.name,
                             thread.switches -
                                 (earlier == before.end() ? 0 : earlier->second.switches));
    }
    return wakeups;
}

} // namespace quorvel::bench
