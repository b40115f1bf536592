#pragma once

#include "platform/cue_player.h"

#include <windows.h>

namespace quorvel {

// Plays the cues built into a module: resources of type "SOUNDS" named "101" and "102", each a
// whole WAV file image (platform/win32/win32_cues.rc). The sound is played from the loaded
// module's own bytes, which stay mapped for the life of the process, so a cue that still plays
// after Play returned never reads freed memory. winmm is loaded at the first cue (or Prepare), not
// at the start: most runs play nothing. Nothing waits: a cue starts and Play returns, a new cue
// cuts a running one, and a machine without a sound device loses the cue silently. Each cue's
// outcome is logged under quorvel.sound.
class Win32CuePlayer final : public CuePlayer {
public:
    // module: where the cues are; null means the program itself.
    explicit Win32CuePlayer(HMODULE module = nullptr);
    Win32CuePlayer(const Win32CuePlayer&) = delete;
    Win32CuePlayer& operator=(const Win32CuePlayer&) = delete;
    ~Win32CuePlayer() override = default;

    void Play(std::string_view cueName) override;
    void Prepare() override;

private:
    using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
    PlaySoundFn PlaySoundEntry();

    HMODULE module_;
    // winmm stays loaded once loaded: a cue may be playing until the process ends.
    PlaySoundFn playSound_ = nullptr;
    bool loadTried_ = false;
};

} // namespace quorvel
