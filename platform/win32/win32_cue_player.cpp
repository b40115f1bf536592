#include "platform/win32/win32_cue_player.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_log.h"
#include "platform/win32/win32_resource_bytes.h"

#include <mmsystem.h>

#include <string>

namespace quorvel {
namespace {

constexpr std::string_view SoundLog = "quorvel.sound";

// The whole WAV image of a cue, where the module holds it; empty when it holds no such cue.
std::string_view CueImage(HMODULE module, std::string_view cueName) {
    const std::wstring name = WideFromUtf8(cueName);
    return Win32ResourceBytes(module, name.c_str(), L"SOUNDS");
}

} // namespace

Win32CuePlayer::Win32CuePlayer(HMODULE module)
    : module_(module != nullptr ? module : ::GetModuleHandleW(nullptr)) {}

Win32CuePlayer::PlaySoundFn Win32CuePlayer::PlaySoundEntry() {
    if (!loadTried_) {
        loadTried_ = true;
        HMODULE winmm = ::LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (winmm != nullptr) {
            // GetProcAddress gives every entry as one pointer type; this one is PlaySoundW.
            playSound_ = reinterpret_cast<PlaySoundFn>(
                reinterpret_cast<void (*)()>(::GetProcAddress(winmm, "PlaySoundW")));
        }
        if (playSound_ == nullptr) {
            win32::Log(SoundLog, "winmm.dll could not be loaded: cues are not played",
                       win32::LogLevel::Warning);
        }
    }
    return playSound_;
}

void Win32CuePlayer::Prepare() {
    PlaySoundEntry();
}

void Win32CuePlayer::Play(std::string_view cueName) {
    const std::string_view image = CueImage(module_, cueName);
    if (image.empty()) {
        win32::Log(SoundLog, "cue " + std::string(cueName) + " not played: no such cue");
        return;
    }
    const PlaySoundFn playSound = PlaySoundEntry();
    if (playSound == nullptr) {
        return;
    }
    // SND_NODEFAULT: a cue that cannot play is silence, never the system's default sound.
    const BOOL started = playSound(reinterpret_cast<LPCWSTR>(image.data()), nullptr,
                                   SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    win32::Log(SoundLog, "cue " + std::string(cueName) +
                             (started != FALSE ? " played" : " not played: no sound device"));
}

} // namespace quorvel
