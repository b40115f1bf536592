#pragma once

#include "platform/beeper.h"
#include "platform/clipboard_reader.h"
#include "platform/clock.h"
#include "platform/cue_player.h"
#include "platform/process_control.h"
#include "platform/url_opener.h"

#include <chrono>
#include <functional>
#include <string>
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
    void Wait(std::chrono::milliseconds duration) override {
        if (onWait) {
            onWait();
        }
        waits.push_back(duration);
    }
    void EndNow() override { ++ends; }
    std::vector<std::chrono::milliseconds> waits;
    int ends = 0;
    std::function<void()> onWait; // runs as the wait starts, to see what was done before it
};

class RecordingCuePlayer final : public CuePlayer {
public:
    void Play(std::string_view cueName) override { played.emplace_back(cueName); }
    void Prepare() override { ++prepared; }
    std::vector<std::string> played;
    int prepared = 0;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(ClockReading now) : now_(now) {}
    ClockReading Now() override { return now_; }

private:
    ClockReading now_;
};

// A clipboard whose answers the test hands out: at once (answerAtOnce) or when it says so.
class ScriptedClipboard final : public ClipboardReader {
public:
    void ReadText(std::function<void(ClipboardText)> done) override {
        ++reads;
        if (answerAtOnce) {
            done(text);
        } else {
            pending.push_back(std::move(done));
        }
    }
    bool ReadsWithoutFocus() const override { return withoutFocus; }
    // Answers every pending read with the current text.
    void AnswerPending() {
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& done : waiting) {
            done(text);
        }
    }

    bool answerAtOnce = true;
    bool withoutFocus = true; // false: as a Wayland client without data-control
    ClipboardText text;
    int reads = 0;
    std::vector<std::function<void(ClipboardText)>> pending;
};

} // namespace quorvel::test
