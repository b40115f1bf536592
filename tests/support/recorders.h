#pragma once

#include "platform/beeper.h"
#include "platform/process_control.h"

#include <chrono>
#include <vector>

namespace quorvel::test {

class RecordingBeeper final : public Beeper {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Records the wait and the end instead of ending the test process.
class RecordingProcessControl final : public ProcessControl {
public:
    void Wait(std::chrono::milliseconds duration) override { waits.push_back(duration); }
    void EndNow() override { ++ends; }
    std::vector<std::chrono::milliseconds> waits;
    int ends = 0;
};

} // namespace quorvel::test
