// The resident instance against cold starts on sway, inside the headless sway that
// tests/wayland/run_under_sway.sh starts: in paired rounds whose order turns each round, the bare
// Qt reference program started cold, Quorvel started cold (no resident instance: the launcher
// execs the window program) and Quorvel with a resident instance running. Each run: exec ->
// window mapped, where mapped is sway's IPC window event "new", which sway sends when the
// toplevel maps, at the commit of its first frame; then the run is ended with SIGTERM (the
// launcher passes it on to the activation). The ratios are per round, with their 10th, 50th
// and 90th percentiles. Prints Markdown.
//
//   run_under_sway.sh quorvel_sway_resident_bench LAUNCHER REFERENCE [--rounds=N]
#include "bench/process/statistics.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::ChildProcess;
using test::ChildSpec;

struct Options {
    std::string launcher;
    std::string reference;
    int rounds = 30;
};

Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0) {
            options.rounds = std::stoi(argument.substr(9));
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2 || options.rounds < 1) {
        throw std::runtime_error(
            "usage: run_under_sway.sh quorvel_sway_resident_bench LAUNCHER REFERENCE "
            "[--rounds=N]");
    }
    options.launcher = fs::absolute(paths[0]).string();
    options.reference = fs::absolute(paths[1]).string();
    return options;
}

std::string Required(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set: run under run_under_sway.sh");
    }
    return value;
}

// sway's IPC, subscribed to window events: the moment each one arrives, with its change and
// the pid of the window's client.
class SwayWindowEvents {
public:
    struct Event {
        std::string change;
        int pid = 0;
        Clock::time_point at;
    };

    SwayWindowEvents() {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::string path = Required("SWAYSOCK");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || path.size() >= sizeof address.sun_path) {
            throw std::runtime_error("no socket for sway's IPC");
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own form
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot reach sway's IPC: " +
                                     std::string(std::strerror(errno)));
        }
        Send(SubscribeType, R"(["window"])");
        const auto reply = Receive(Clock::now() + seconds(10));
        if (!reply || reply->second.find("true") == std::string::npos) {
            throw std::runtime_error("sway refused the subscription");
        }
    }
    ~SwayWindowEvents() { ::close(fd_); }
    SwayWindowEvents(const SwayWindowEvents&) = delete;
    SwayWindowEvents& operator=(const SwayWindowEvents&) = delete;

    // The first window event of `change` for `pid` before `deadline`; the others are dropped.
    std::optional<Event> WaitFor(const std::string& change, int pid, Clock::time_point deadline) {
        while (const auto message = Receive(deadline)) {
            const QJsonObject event =
                QJsonDocument::fromJson(QByteArray::fromStdString(message->second)).object();
            const QJsonObject container = event.value(QStringLiteral("container")).toObject();
            Event got{event.value(QStringLiteral("change")).toString().toStdString(),
                      container.value(QStringLiteral("pid")).toInt(), receivedAt_};
            if (got.change == change && got.pid == pid) {
                return got;
            }
        }
        return std::nullopt;
    }

private:
    static constexpr std::uint32_t SubscribeType = 2;
    static constexpr char Magic[] = {'i', '3', '-', 'i', 'p', 'c'};
    static constexpr std::size_t HeaderBytes = sizeof Magic + 8;

    void Send(std::uint32_t type, const std::string& payload) const {
        std::string message(Magic, sizeof Magic);
        const auto length = static_cast<std::uint32_t>(payload.size());
        message.append(reinterpret_cast<const char*>(&length), 4); // NOLINT: native byte order
        message.append(reinterpret_cast<const char*>(&type), 4);   // NOLINT: as sway reads it
        message += payload;
        if (::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(message.size())) {
            throw std::runtime_error("cannot write to sway's IPC");
        }
    }

    // Reads exactly `size` bytes, waiting until `deadline`.
    bool ReadExactly(char* into, std::size_t size, Clock::time_point deadline) {
        std::size_t got = 0;
        while (got < size) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            pollfd wait{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            if (got == 0) {
                receivedAt_ = Clock::now();
            }
            const ssize_t read = ::recv(fd_, into + got, size - got, 0);
            if (read <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(read);
        }
        return true;
    }

    std::optional<std::pair<std::uint32_t, std::string>> Receive(Clock::time_point deadline) {
        std::array<char, HeaderBytes> header{};
        if (!ReadExactly(header.data(), header.size(), deadline)) {
            return std::nullopt;
        }
        const Clock::time_point at = receivedAt_;
        std::uint32_t length = 0;
        std::uint32_t type = 0;
        std::memcpy(&length, header.data() + sizeof Magic, 4);
        std::memcpy(&type, header.data() + sizeof Magic + 4, 4);
        std::string payload(length, '\0');
        if (!ReadExactly(payload.data(), payload.size(), deadline + seconds(5))) {
            return std::nullopt;
        }
        receivedAt_ = at; // the event's moment is when its first byte came
        return std::make_pair(type, std::move(payload));
    }

    int fd_ = -1;
    Clock::time_point receivedAt_;
};

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A home, config, runtime and save folder of the program's own, on sway's display: the Wayland
// socket by its whole path, since the runtime folder is not sway's.
std::vector<std::string> OwnEnvironment(const fs::path& base, const std::string& bus) {
    for (const char* folder : {"home", "config/Quorvel", "cache", "data", "runtime", "save"}) {
        fs::create_directories(base / folder);
    }
    ::chmod((base / "runtime").c_str(), 0700);
    std::ofstream(base / "config" / "Quorvel" / "Quorvel.conf")
        << "[Settings]\nPathSave=" << (base / "save").string() << "/\n";
    const std::string wayland = Required("XDG_RUNTIME_DIR") + "/" + Required("WAYLAND_DISPLAY");
    return test::EnvironmentWith(
        {"DISPLAY", "WAYLAND_DISPLAY", "HOME", "SESSION_MANAGER", "XAUTHORITY"},
        {"WAYLAND_DISPLAY=" + wayland, "HOME=" + (base / "home").string(),
         "XDG_CONFIG_HOME=" + (base / "config").string(),
         "XDG_CACHE_HOME=" + (base / "cache").string(), "XDG_DATA_HOME=" + (base / "data").string(),
         "XDG_RUNTIME_DIR=" + (base / "runtime").string(), "QT_QPA_PLATFORM=wayland", bus},
        {"XDG_", "QT_", "DBUS_SESSION_BUS"});
}

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
};

// One start: exec -> mapped, in ms; then the run is ended and waited for.
double RunOnce(const Program& program, SwayWindowEvents& events, pid_t windowOwner = 0) {
    ChildProcess child(ChildSpec{program.argv, program.environment, {}, std::nullopt});
    const int owner = windowOwner != 0 ? windowOwner : child.pid();
    const auto mapped = events.WaitFor("new", owner, child.startedAt() + seconds(30));
    if (!mapped) {
        throw std::runtime_error(program.label + ": no window within the limit");
    }
    // The window's own "close" event once the run has ended: the next start meets no window.
    child.Kill(SIGTERM);
    if (!child.WaitUntil(Clock::now() + seconds(30))) {
        throw std::runtime_error(program.label + ": did not end on SIGTERM");
    }
    if (!events.WaitFor("close", owner, Clock::now() + seconds(30))) {
        throw std::runtime_error(program.label + ": its window did not close");
    }
    return Ms(mapped->at - child.startedAt());
}

std::string Format(double value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Interval(const std::vector<double>& values, int decimals = 2) {
    return Format(Summarize(values).median, decimals) + " (" +
           Format(Percentile(values, 0.1), decimals) + "–" +
           Format(Percentile(values, 0.9), decimals) + ")";
}

int Main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    test::TempFolder temp;
    const fs::path root = temp.path();
    // One session bus for every program, as on a desktop.
    const fs::path busSocket = root / "bus";
    const std::string bus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + busSocket.string();
    ChildProcess busDaemon(ChildSpec{{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--address=unix:path=" + busSocket.string()},
                                     test::EnvironmentWith({}, {}),
                                     {},
                                     std::nullopt});
    for (const auto deadline = Clock::now() + seconds(10); !fs::exists(busSocket);) {
        if (Clock::now() > deadline || !busDaemon.Running()) {
            throw std::runtime_error("dbus-daemon did not come up");
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    SwayWindowEvents events;

    Program reference{"Bare Qt window, cold",
                      {options.reference, (root / "reference" / "save" / "record.txt").string()},
                      OwnEnvironment(root / "reference", bus)};
    Program cold{"Quorvel, cold",
                 {options.launcher, "https://example.org/"},
                 OwnEnvironment(root / "cold", bus)};
    Program warm{"Quorvel, resident",
                 {options.launcher, "https://example.org/"},
                 OwnEnvironment(root / "resident", bus)};
    ChildProcess resident(ChildSpec{{options.launcher, "--resident"},
                                    warm.environment,
                                    (root / "resident.log").string(),
                                    std::nullopt});
    const fs::path socket = root / "resident" / "runtime" / "quorvel" /
                            ("resident-wayland-" + Required("WAYLAND_DISPLAY"));
    for (const auto deadline = Clock::now() + seconds(30); !fs::exists(socket);) {
        if (Clock::now() > deadline || !resident.Running()) {
            throw std::runtime_error("the resident instance did not come up");
        }
        std::this_thread::sleep_for(milliseconds(10));
    }

    const std::vector<const Program*> programs{&reference, &cold, &warm};
    const auto owner = [&](std::size_t which) {
        return which == 2 ? resident.pid() : 0;
    };
    for (std::size_t which = 0; which < programs.size(); ++which) {
        RunOnce(*programs[which], events, owner(which)); // the page cache, the font caches
    }
    std::vector<std::vector<double>> toMap(programs.size());
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t which = (i + static_cast<std::size_t>(round)) % programs.size();
            toMap[which].push_back(RunOnce(*programs[which], events, owner(which)));
        }
    }

    std::cout << "Compositor: sway (headless, pixman)\n\n| " << options.rounds
              << " paired rounds | exec → mapped, ms | ÷ bare Qt, per round |\n|---|---|---|\n";
    for (std::size_t which = 0; which < programs.size(); ++which) {
        std::cout << "| " << programs[which]->label << " | " << Interval(toMap[which], 1) << " | "
                  << (which == 0 ? "1" : Interval(PairedRatios(toMap[which], toMap[0]))) << " |\n";
    }
    const RatioSummary ratio = SummarizeRatios(PairedRatios(toMap[2], toMap[0]));
    std::cout << "\nMedian (10th–90th percentile). The resident path's target: exec → mapped at "
                 "most 0.35 of the bare Qt window's cold start: **"
              << RatioVerdict(ratio, 0.35) << "** (" << Format(ratio.low) << "–"
              << Format(ratio.high) << ").\n";
    resident.Stop();
    return 0;
}

} // namespace
} // namespace quorvel::bench

int main(int argc, char** argv) {
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvel_sway_resident_bench: " << error.what() << "\n";
        return 1;
    }
}
