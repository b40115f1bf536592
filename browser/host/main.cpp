// quorvel-native-host: the browsers start it for each message of the Quorvel extension; it
// starts quorvel with the page's address. `--install-user` registers it for the current user,
// `--print-manifest chromium|firefox PATH` prints a manifest naming PATH (for the build).
#include "browser/host/host_manifests.h"
#include "browser/host/serve_message.h"

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace quorvel::host;

std::string OwnPath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

int InstallUser() {
    const std::string self = OwnPath();
    if (self.empty()) {
        std::fputs("quorvel-native-host: cannot find its own path\n", stderr);
        return 1;
    }
    const UserInstall installed = InstallUserManifests(self);
    for (const std::string& path : installed.written) {
        std::printf("%s\n", path.c_str());
    }
    if (!installed.error.empty()) {
        std::fprintf(stderr, "quorvel-native-host: %s\n", installed.error.c_str());
        return 1;
    }
    return 0;
}

int PrintManifest(std::string_view browser, const char* hostPath) {
    if ((browser != "chromium" && browser != "firefox") || hostPath[0] != '/') {
        std::fputs("usage: quorvel-native-host --print-manifest chromium|firefox /ABSOLUTE/PATH\n",
                   stderr);
        return 2;
    }
    const std::string text =
        HostManifest(browser == "chromium" ? Browser::Chromium : Browser::Firefox, hostPath);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The browsers pass their own arguments (the caller's origin, a manifest path): ignored.
    if (argc >= 2 && std::string_view(argv[1]) == "--install-user") {
        return InstallUser();
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--print-manifest") {
        return argc == 4 ? PrintManifest(argv[2], argv[3]) : PrintManifest("", "");
    }
    return ServeOneMessage(STDIN_FILENO, STDOUT_FILENO, OwnPath());
}
