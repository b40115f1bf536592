#include "browser/host/program_launch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::host {
namespace {

// posix_spawn's attributes and file actions, released on every path.
class SpawnSetup final {
public:
    SpawnSetup() {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    posix_spawnattr_t* attributes() { return &attributes_; }
    posix_spawn_file_actions_t* actions() { return &actions_; }

private:
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int Prepare(SpawnSetup& setup) {
    // The browser's pipes are the host's standard streams: the program must neither read the
    // next message nor die of a closed pipe once the browser has gone.
    static const char NullDevice[] = "/dev/null";
    if (int e = ::posix_spawn_file_actions_addopen(setup.actions(), 0, NullDevice, O_RDONLY, 0)) {
        return e;
    }
    for (int fd : {1, 2}) {
        if (int e =
                ::posix_spawn_file_actions_addopen(setup.actions(), fd, NullDevice, O_WRONLY, 0)) {
            return e;
        }
    }
    if (int e = ::posix_spawn_file_actions_addclosefrom_np(setup.actions(), 3)) {
        return e;
    }
    // The browser may have blocked or ignored signals that the program relies on.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2,
                       SIGTSTP, SIGTTIN, SIGTTOU, SIGALRM}) {
        sigaddset(&defaults, signal);
    }
    if (int e = ::posix_spawnattr_setsigmask(setup.attributes(), &none)) {
        return e;
    }
    if (int e = ::posix_spawnattr_setsigdefault(setup.attributes(), &defaults)) {
        return e;
    }
    // A session of its own: the browser ends the host's process group when it is done with it.
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    return ::posix_spawnattr_setflags(setup.attributes(), flags);
}

} // namespace

std::string ChooseProgram(const std::string& hostPath) {
    if (const char* named = std::getenv("QUORVEL_PROGRAM"); named != nullptr && *named != '\0') {
        return named;
    }
    if (!hostPath.empty()) {
        std::string beside = FolderOf(hostPath) + "/quorvel";
        if (::access(beside.c_str(), X_OK) == 0) {
            return beside;
        }
    }
    return "quorvel";
}

LaunchResult LaunchDetached(const std::string& program, const std::string& argument) {
    LaunchResult result;
    SpawnSetup setup;
    if (int e = Prepare(setup)) {
        result.error = std::string("cannot prepare the start: ") + std::strerror(e);
        return result;
    }
    std::string name = program;
    std::string data = argument;
    char* argv[] = {name.data(), data.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH only for a name without a slash.
    const int e =
        ::posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attributes(), argv, environ);
    if (e != 0) {
        result.error = "cannot start " + program + ": " + std::strerror(e);
        return result;
    }
    result.started = true;
    return result;
}

} // namespace quorvel::host
