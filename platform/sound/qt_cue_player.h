#pragma once

#include "platform/cue_player.h"

#include <memory>

class QThread;

namespace quorvel {

class CueOutput;

// Plays the embedded cues through Qt Multimedia on a thread of its own, started with the first
// cue: start-up does not pay for the sound system, and Play only posts the name, so a slow,
// missing or hanging sound server never holds up the window, a save or an exit. Without an
// output device the cue is lost without a word.
class QtCuePlayer final : public CuePlayer {
public:
    QtCuePlayer();
    QtCuePlayer(const QtCuePlayer&) = delete;
    QtCuePlayer& operator=(const QtCuePlayer&) = delete;
    ~QtCuePlayer() override;

    void Play(std::string_view cueName) override;

private:
    void StartSoundThread();

    std::unique_ptr<QThread> thread_;
    // Lives on thread_; only reached through calls posted to it.
    std::unique_ptr<CueOutput> output_;
    bool filterInstalled_ = false;
};

} // namespace quorvel
