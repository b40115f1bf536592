/*
 * Builds the file-backed settings store from a path, the group name, a clock and a warning
 * callback. The overload without arguments fills in the default path and callback, then forwards
 * to the other, which does the construction.
 */
#include "platform/win32/win32_settings_store.h"

#include "platform/win32/win32_known_folder.h"
#include "platform/win32/win32_system_clock.h"

#include <cstdio>

namespace quorvel {
namespace {

// The group the settings layer keeps its five settings in (settings/setting_declarations.h).
constexpr const char* SettingsGroup = "Settings";

// A function-local static, made on the first call, so the reference handed to a store outlives
// that call.
Clock& StampClock() {
    static Win32SystemClock clock;
    return clock;
}

void WarnOnStandardError(const std::string& text) {
    std::fprintf(stderr, "quorvel.settings: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

std::string Win32SettingsFilePath() {
    const std::string folder = KnownFolderUtf8(FOLDERID_RoamingAppData);
    // Without this check an empty folder would give "\Quorvel\Quorvel.conf", a path from the root
    // of the current drive.
    return folder.empty() ? std::string() : folder + "\\Quorvel\\Quorvel.conf";
}

std::unique_ptr<SettingsStore> OpenWin32SettingsStore() {
    return OpenWin32SettingsStore(Win32SettingsFilePath(), &WarnOnStandardError);
}

std::unique_ptr<SettingsStore> OpenWin32SettingsStore(const std::string& filePath,
                                                      SettingsFileStore::Warning warn) {
    return std::make_unique<SettingsFileStore>(filePath, SettingsGroup, StampClock(),
                                               std::move(warn));
}

} // namespace quorvel
