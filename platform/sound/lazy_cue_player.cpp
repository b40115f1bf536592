/*
 * Puts off loading the sound library until Prepare() or the first cue, then forwards cues to the
 * player it makes. Load() tries the folders in order and keeps the first module that yields a
 * player. The attempt is made once per object, so after a failure later cues are dropped.
 */
#include "platform/sound/lazy_cue_player.h"

#include "platform/program_folder.h"
#include "platform/sound/cue_module.h"
#include "platform/sound/sound_log.h"

#include <QString>

#include <dlfcn.h>
#include <utility>

namespace quorvel {

void LazyCuePlayer::ModuleCloser::operator()(void* handle) const {
    ::dlclose(handle);
}

LazyCuePlayer::LazyCuePlayer(std::vector<std::string> folders) : folders_(std::move(folders)) {}

LazyCuePlayer::~LazyCuePlayer() = default;

void LazyCuePlayer::Prepare() {
    if (!tried_) {
        // Set before the outcome is known, so a failed load is not repeated at every cue.
        tried_ = true;
        Load();
    }
}

void LazyCuePlayer::Play(std::string_view cueName) {
    Prepare();
    if (player_) {
        player_->Play(cueName);
    }
}

void LazyCuePlayer::Load() {
    for (const std::string& folder : folders_) {
        // An empty folder would make the path "/quorvel-sound.so", at the root of the file system.
        if (folder.empty()) {
            continue;
        }
        const std::string path = folder + "/" + CueModuleFileName;
        // Never unmapped: a sound thread stuck in the sound server may outlive the player and
        // still be running the module's code when the process ends.
        std::unique_ptr<void, ModuleCloser> module(
            ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
        if (!module) {
            qCDebug(soundLog).noquote() << "no sound module at" << QString::fromStdString(path)
                                        << ":" << QString::fromLocal8Bit(::dlerror());
            continue;
        }
        const auto factory =
            reinterpret_cast<CueModuleFactory>(::dlsym(module.get(), CueModuleFactoryName));
        if (factory == nullptr) {
            qCDebug(soundLog).noquote() << QString::fromStdString(path) << "is no sound module";
            continue;
        }
        // Takes ownership at once. On null the next folder is tried, and the local module handle
        // is closed.
        std::unique_ptr<CuePlayer> player(factory());
        if (!player) {
            continue;
        }
        qCDebug(soundLog).noquote() << "sound module loaded from" << QString::fromStdString(path);
        module_ = std::move(module);
        player_ = std::move(player);
        return;
    }
    qCDebug(soundLog) << "no sound module found: cues are not played";
}

std::vector<std::string> CueModuleFolders(const std::string& programFolder) {
    if (programFolder.empty()) {
        return {};
    }
    // "/opt/q/bin" gives itself and "/opt/q/bin/../lib/quorvel", so a module beside the program is
    // preferred to an installed one.
    return {programFolder, programFolder + "/" + InstalledCueModuleFolder};
}

std::unique_ptr<CuePlayer> MakeCuePlayer() {
    return std::make_unique<LazyCuePlayer>(CueModuleFolders(ProgramFolder()));
}

} // namespace quorvel
