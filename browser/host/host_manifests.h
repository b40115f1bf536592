#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::host {

inline constexpr std::string_view HostName = "org.example.quorvel";
// The Chromium build's id follows from the fixed key in its manifest; Firefox's is set there.
inline constexpr std::string_view ChromiumExtensionId = "kdamfgikloaoocopdadnccpfgdnkdckk";
inline constexpr std::string_view FirefoxExtensionId = "quorvel@example.org";

enum class Browser { Chromium, Firefox };

// The host manifest for `browser`, naming `hostPath` (absolute) as the host.
std::string HostManifest(Browser browser, std::string_view hostPath);

struct UserInstall {
    std::vector<std::string> written; // the manifests written
    std::string error;                // empty when all were written
};

// Writes the manifests into the user's folders: $XDG_CONFIG_HOME/chromium/NativeMessagingHosts
// (~/.config when unset) and ~/.mozilla/native-messaging-hosts.
UserInstall InstallUserManifests(std::string_view hostPath);

} // namespace quorvel::host
