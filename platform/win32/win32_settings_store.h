#pragma once

#include "platform/settings_file/settings_file_store.h"
#include "platform/settings_store.h"

#include <memory>
#include <string>

namespace quorvel {

// The per-user settings file of the Windows program: %APPDATA%\Quorvel\Quorvel.conf (the roaming
// application data folder), in the same form, with the same keys and values, as the Linux
// program's file. Empty when Windows gives no such folder.
std::string Win32SettingsFilePath();

// The store of the "Settings" group of that file (SettingsFileStore: read once, each write at
// once through a fresh file moved over the old one). Its warnings (a damaged file set aside, a
// write that failed) go to `warn`, or to the standard error stream when none is given.
std::unique_ptr<SettingsStore> OpenWin32SettingsStore();
std::unique_ptr<SettingsStore> OpenWin32SettingsStore(const std::string& filePath,
                                                      SettingsFileStore::Warning warn);

} // namespace quorvel
