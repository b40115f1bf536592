/*
 * Decides whether the X server behind an xcb connection is Xwayland, and which Wayland socket its
 * compositor listens on. The kernel names the process at the other end of the connection; the
 * inodes of listening wayland-N sockets are then matched against the open descriptors of that
 * process and of its parent. A match settles both answers at once. Without one, a socket from
 * XDG_RUNTIME_DIR is used only if the server is already known as Xwayland and there is exactly
 * one.
 */
#include "platform/xcb/xwayland_server.h"

#include "platform/xcb/xcb_reply.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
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

// Takes wayland-0 and wayland-12, and refuses wayland-0.lock because of the dot. The size check is
// needed because all_of is true for an empty range, so a bare wayland- would pass.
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
    // The kernel reports pid 0 for a peer it cannot name here, such as one in another PID
    // namespace.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.pid <= 0) {
        return std::nullopt;
    }
    return credentials.pid;
}

// The listening Unix sockets named wayland-N, by inode: where compositors take their clients.
std::map<std::string, std::string> WaylandListeners() {
    std::map<std::string, std::string> listeners;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, references, protocol, flags, type, state, inode, path;
        // Unnamed sockets have no path column, so the last extraction fails and the line is
        // skipped.
        if (!(fields >> slot >> references >> protocol >> flags >> type >> state >> inode >>
              path)) {
            continue;
        }
        constexpr unsigned long Accepting = 0x10000; // __SO_ACCEPTCON: a listening socket
        const std::size_t slash = path.rfind('/');
        // The flags are hexadecimal: 00010000 passes, 00000000 does not. Connections accepted by a
        // listener show its path too, so only the flag singles out the listener's own inode.
        if ((std::strtoul(flags.c_str(), nullptr, 16) & Accepting) != 0 &&
            slash != std::string::npos && IsSocketName(std::string_view(path).substr(slash + 1))) {
            // The key is spelled like the descriptor links in /proc, for example socket:[48213],
            // so WaylandSocketOf can look a link up unchanged.
            listeners.emplace("socket:[" + inode + "]", path);
        }
    }
    return listeners;
}

// The wayland-N socket that `process` listens on, from its open descriptors.
std::string WaylandSocketOf(pid_t process, const std::map<std::string, std::string>& listeners) {
    const std::string folder = "/proc/" + std::to_string(process) + "/fd";
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    // Fails when the process has ended or this user may not list its descriptors; the caller then
    // tries its next candidate.
    if (!listing) {
        return {};
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        char target[64] = {};
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size <= 0) {
            continue;
        }
        // readlink writes no terminator, so the returned size bounds the text. A target cut at 63
        // bytes is longer than any socket link and matches nothing.
        const auto found = listeners.find(std::string(target, static_cast<std::size_t>(size)));
        if (found != listeners.end()) {
            return found->second;
        }
    }
    return {};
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
    // For a line starting 812 (my (x) app) S 640, the search from the end finds the bracket after
    // app, which leaves S and 640 to read.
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
    if (server) {
        // The compositor made the X socket (mutter, KWin, sway) or started Xwayland (weston).
        const std::map<std::string, std::string> listeners = WaylandListeners();
        // The server's own process comes before its parent, so a compositor that holds the X
        // socket itself is matched before whatever started it.
        for (const std::optional<pid_t> maker : {server, ParentOf(*server)}) {
            if (!maker || listeners.empty()) {
                continue;
            }
            if (std::string socket = WaylandSocketOf(*maker, listeners); !socket.empty()) {
                // Set even if both checks above said no: the wayland-N listener found here is
                // evidence enough.
                found.xwayland = true;
                found.compositorSocket = std::move(socket);
                return found;
            }
        }
    }
    const std::vector<std::string> sockets = WaylandSockets();
    // With no socket or several, the path stays empty while xwayland remains true; callers must
    // expect that pair.
    if (found.xwayland && sockets.size() == 1) {
        found.compositorSocket = sockets.front();
    }
    return found;
}

} // namespace quorvel
