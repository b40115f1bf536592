#include "platform/xcb/xwayland_server.h"

#include "platform/xcb/xcb_reply.h"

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

bool HasXwaylandExtension(xcb_connection_t* connection) {
    static constexpr char Name[] = "XWAYLAND";
    const XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(Name), Name), nullptr));
    return reply && reply->present != 0;
}

bool IsSocketName(std::string_view name) {
    constexpr std::string_view Prefix = "wayland-";
    if (!name.starts_with(Prefix) || name.size() == Prefix.size()) {
        return false;
    }
    return std::all_of(name.begin() + Prefix.size(), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<std::string> WaylandSockets() {
    std::vector<std::string> sockets;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return sockets;
    }
    const std::string folder = runtime;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) {
        return sockets;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat status {};
        if (IsSocketName(entry->d_name) && ::lstat(path.c_str(), &status) == 0 &&
            S_ISSOCK(status.st_mode)) {
            sockets.push_back(path);
        }
    }
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

// The process that made the other end: for a connection to a listening socket, its maker.
std::optional<pid_t> PeerOf(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.pid <= 0) {
        return std::nullopt;
    }
    return credentials.pid;
}

// The process serving a socket: a connection is made and closed at once. Not blocking: a
// stopped compositor with a full backlog must not hold up the start.
std::optional<pid_t> ListenerOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<pid_t> listener;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        listener = PeerOf(descriptor);
    }
    ::close(descriptor);
    return listener;
}

std::string ProcFile(pid_t process, const char* name) {
    std::ifstream file("/proc/" + std::to_string(process) + "/" + name);
    std::string line;
    std::getline(file, line);
    return line;
}

std::optional<pid_t> ParentOf(pid_t process) {
    const std::string stat = ProcFile(process, "stat");
    // The command name in parentheses may hold spaces; the state and the parent follow it.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    if (!(fields >> state >> parent) || parent <= 0) {
        return std::nullopt;
    }
    return parent;
}

} // namespace

XwaylandServer FindXwaylandServer(xcb_connection_t* connection) {
    XwaylandServer found;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return found;
    }
    const std::optional<pid_t> server = PeerOf(xcb_get_file_descriptor(connection));
    found.xwayland =
        HasXwaylandExtension(connection) || (server && ProcFile(*server, "comm") == "Xwayland");
    const std::vector<std::string> sockets = WaylandSockets();
    if (server) {
        const std::optional<pid_t> parent = ParentOf(*server);
        for (const std::string& socket : sockets) {
            const std::optional<pid_t> listener = ListenerOf(socket);
            if (listener && (listener == server || listener == parent)) {
                found.xwayland = true;
                found.compositorSocket = socket;
                return found;
            }
        }
    }
    if (found.xwayland && sockets.size() == 1) {
        found.compositorSocket = sockets.front();
    }
    return found;
}

} // namespace quorvel
