/*
 * Picks the Wayland socket of the compositor behind an X connection, taking it as given that the X
 * server is Xwayland. A single wayland-N socket in XDG_RUNTIME_DIR is returned without a look at
 * the connection. Among several, the parent of the X server's process is compared with the process
 * listening on each socket, learned by connecting to it briefly. Any step that fails leads to an
 * empty string or to the next socket.
 */
#include "platform/xcb/xwayland_socket.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace quorvel {
namespace {

bool IsSocketName(std::string_view name) {
    constexpr std::string_view Prefix = "wayland-";
    if (!name.starts_with(Prefix) || name.size() == Prefix.size()) {
        return false;
    }
    return std::all_of(name.begin() + Prefix.size(), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<std::string> WaylandSockets(const std::string& folder) {
    std::vector<std::string> sockets;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) {
        return sockets;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat status {};
        // The name is tested first, so other entries cost no lstat call. A symbolic link is not
        // followed and so does not count as a socket.
        if (IsSocketName(entry->d_name) && ::lstat(path.c_str(), &status) == 0 &&
            S_ISSOCK(status.st_mode)) {
            sockets.push_back(path);
        }
    }
    // readdir gives no fixed order. This one is by text, so wayland-10 comes before wayland-2.
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

std::optional<pid_t> PeerOf(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.pid <= 0) {
        return std::nullopt;
    }
    return credentials.pid;
}

// The process listening on a socket: a connection is made and closed at once.
std::optional<pid_t> ListenerOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminator, which the copy below includes: with the 108
    // bytes Linux gives sun_path, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<pid_t> listener;
    // Fails for a socket file left behind by a compositor that has ended, so the listener stays
    // unset. Nothing is sent on the connection; the kernel supplies the peer's pid.
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        listener = PeerOf(descriptor);
    }
    ::close(descriptor);
    return listener;
}

std::optional<pid_t> ParentOf(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The command name in parentheses may hold spaces; the state and the parent follow it.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    if (!(fields >> state >> parent) || parent <= 0) {
        return std::nullopt;
    }
    return parent;
}

} // namespace

std::string XwaylandCompositorSocket(xcb_connection_t* connection) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return {};
    }
    const std::vector<std::string> sockets = WaylandSockets(runtime);
    // Several sockets are the only case that needs processes compared; none gives an empty string.
    if (sockets.size() <= 1) {
        return sockets.empty() ? std::string() : sockets.front();
    }
    // Several compositors (a nested one, a second session): mutter and KWin start their
    // Xwayland themselves, so the X server's parent names the compositor.
    const std::optional<pid_t> server = PeerOf(xcb_get_file_descriptor(connection));
    const std::optional<pid_t> compositor = server ? ParentOf(*server) : std::nullopt;
    if (!compositor) {
        return {};
    }
    for (const std::string& socket : sockets) {
        // The compositor is known to be set here, so a socket whose listener could not be told
        // never compares equal. If one compositor listens on two sockets, the first in sorted
        // order is taken.
        if (ListenerOf(socket) == compositor) {
            return socket;
        }
    }
    return {};
}

} // namespace quorvel
