#pragma once

#include "platform/cue_player.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// Loads the sound module at the first cue and hands every cue to the player it makes. Sounds are
// off unless chosen, so most runs never load the sound system at all. Without the module, or
// when it cannot be loaded, the cues are lost without a word.
class LazyCuePlayer final : public CuePlayer {
public:
    // The folders to look for the module in, in order.
    explicit LazyCuePlayer(std::vector<std::string> folders);
    LazyCuePlayer(const LazyCuePlayer&) = delete;
    LazyCuePlayer& operator=(const LazyCuePlayer&) = delete;
    ~LazyCuePlayer() override;

    void Play(std::string_view cueName) override;
    // Loads the module now rather than at the first cue.
    void Prepare() override;

private:
    struct ModuleCloser {
        void operator()(void* handle) const;
    };

    void Load();

    std::vector<std::string> folders_;
    bool tried_ = false;
    std::unique_ptr<void, ModuleCloser> module_;
    // Made by the module's code: goes before the module.
    std::unique_ptr<CuePlayer> player_;
};

// The folders the module may sit in for a program in `programFolder`: beside it, as in the build
// folder, then where an installation puts it.
std::vector<std::string> CueModuleFolders(const std::string& programFolder);

// The player the program uses: the module looked for beside this program.
std::unique_ptr<CuePlayer> MakeCuePlayer();

} // namespace quorvel
