/*
 * Builds the native messaging manifests that tell Chromium and Firefox where the host program
 * lies, and installs them for the current user. InstallUserManifests works out one path per
 * browser from the environment, gets the text for each from HostManifest and hands both to
 * WriteFileAtomically. The first failure ends the run, and its text reaches the caller through the
 * result's error.
 */
#include "browser/host/host_manifests.h"

#include "browser/host/json_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quorvel::host {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Writes through a temporary file and a rename, so a browser never reads half a manifest.
bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string* error) {
    // Success is judged by the code alone: create_directories also returns false when the folder
    // already exists, which is fine here.
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    if (code) {
        *error = "cannot make " + path.parent_path().string() + ": " + code.message();
        return false;
    }
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may fail only when it reaches the disk, so it is flushed before the stream
        // is tested. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            *error = "cannot write " + temporary.string();
            return false;
        }
    }
    fs::rename(temporary, path, code);
    if (code) {
        fs::remove(temporary, code);
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

std::string HostManifest(Browser browser, std::string_view hostPath) {
    std::string text = "{\n";
    text += "  \"name\": " + JsonQuoted(HostName) + ",\n";
    text += "  \"description\": \"Quorvel: file the selected text with the page's address\",\n";
    text += "  \"path\": " + JsonQuoted(hostPath) + ",\n";
    text += "  \"type\": \"stdio\",\n";
    if (browser == Browser::Chromium) {
        text += "  \"allowed_origins\": [" +
                JsonQuoted("chrome-extension://" + std::string(ChromiumExtensionId) + "/") + "]\n";
    } else {
        text += "  \"allowed_extensions\": [" + JsonQuoted(FirefoxExtensionId) + "]\n";
    }
    text += "}\n";
    return text;
}

UserInstall InstallUserManifests(std::string_view hostPath) {
    UserInstall result;
    const std::string home = Environment("HOME");
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset: with "conf" and HOME=/home/u, the folder is
    // /home/u/.config.
    if (config.empty() || config.front() != '/') {
        config = home.empty() ? std::string() : home + "/.config";
    }
    // HOME is needed even when XDG_CONFIG_HOME is usable, because the Firefox path is built from
    // it.
    if (home.empty() || config.empty()) {
        result.error = "HOME is not set";
        return result;
    }
    const std::string file = std::string(HostName) + ".json";
    const std::pair<Browser, fs::path> places[] = {
        {Browser::Chromium, fs::path(config) / "chromium" / "NativeMessagingHosts" / file},
        {Browser::Firefox, fs::path(home) / ".mozilla" / "native-messaging-hosts" / file},
    };
    for (const auto& [browser, path] : places) {
        if (!WriteFileAtomically(path, HostManifest(browser, hostPath), &result.error)) {
            return result;
        }
        // Paths are added only after their write succeeded, so if Firefox's fails, the result
        // still lists Chromium's beside the error.
        result.written.push_back(path.string());
    }
    return result;
}

} // namespace quorvel::host
