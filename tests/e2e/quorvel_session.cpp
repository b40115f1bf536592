#include "tests/e2e/quorvel_session.h"

#include "platform/posix/resident_protocol.h"

#include <QSettings>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds ToolLimit{15000};

// What would point a child at the desktop the tests were started from.
const std::vector<std::string> DesktopNames = {
    "DISPLAY",         "WAYLAND_DISPLAY", "XDG_CONFIG_HOME",         "XDG_RUNTIME_DIR",
    "XDG_DATA_HOME",   "XDG_CACHE_HOME",  "XDG_SESSION_TYPE",        "HOME",
    "QT_QPA_PLATFORM", "XAUTHORITY",      "DBUS_SESSION_BUS_ADDRESS"};

// Picks the window id out of xdotool's output: the first line made of digits alone, so "note
// 5\n4194311\n" gives 4194311. 0 means that no line qualified, and the callers use it as "no
// window".
std::uint32_t FirstNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (!line.empty() && std::all_of(line.begin(), line.end(), ::isdigit)) {
            return static_cast<std::uint32_t>(std::stoul(line));
        }
        // Without this break, npos + 1 would wrap to 0 and the scan would start over for ever.
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return 0;
}

// The window manager of the session: openbox, or the one QUORVEL_E2E_WINDOW_MANAGER names.
std::vector<std::string> WindowManager() {
    const char* name = std::getenv("QUORVEL_E2E_WINDOW_MANAGER");
    const std::string chosen = name != nullptr ? name : "";
    if (chosen == "fluxbox") {
        return {"fluxbox"};
    }
    if (chosen == "xfwm4") {
        return {"xfwm4", "--compositor=off", "--sm-client-disable"};
    }
    if (!chosen.empty() && chosen != "openbox") {
        throw std::runtime_error("no such window manager for the session: " + chosen);
    }
    return {"openbox", "--sm-disable"};
}

} // namespace

QuorvelSession::QuorvelSession()
    : program_(QUORVEL_PROGRAM),
      desktop_(
          [this](const std::string& display) {
              // The session's folders are there before openbox, which lives in one, starts.
              for (const char* folder : {"config/Quorvel", "runtime", "home", "save", "openbox"}) {
                  fs::create_directories(fs::path(root()) / folder);
              }
              ::chmod(runtimeFolder().c_str(), 0700);
              return EnvironmentWith(DesktopNames,
                                     {"DISPLAY=" + display, "HOME=" + root() + "/home",
                                      "XDG_CONFIG_HOME=" + root() + "/openbox"});
          },
          root() + "/openbox.log", Patience, WindowManager()),
      watch_(std::make_unique<BellWindowWatch>(desktop_.display())) {
    if (const char* resident = std::getenv("QUORVEL_E2E_RESIDENT");
        resident != nullptr && *resident != '\0') {
        StartResident();
    }
}

// Members go in reverse order, so the watch closes its connection before the desktop is taken
// down.
QuorvelSession::~QuorvelSession() = default;

void QuorvelSession::StartResident(const std::vector<std::string>& extraEnvironment) {
    if (resident_) {
        resident_->Stop();
        resident_.reset();
    }
    const std::vector<std::string> environment = ProgramEnvironment(extraEnvironment);
    const auto value = [&environment](const std::string& name) {
        for (const std::string& variable : environment) {
            if (variable.compare(0, name.size() + 1, name + "=") == 0) {
                return variable.substr(name.size() + 1);
            }
        }
        return std::string();
    };
    char path[sizeof(sockaddr_un::sun_path)];
    if (!resident::ResidentSocketPath(value("XDG_RUNTIME_DIR").c_str(),
                                      value("WAYLAND_DISPLAY").c_str(), value("DISPLAY").c_str(),
                                      path, sizeof path)) {
        throw std::runtime_error("no resident instance can serve this environment");
    }
    const std::string socket = path;
    // The instance before may have left its socket: only the new one's counts.
    fs::remove(socket);
    resident_ = std::make_unique<ChildProcess>(ChildSpec{
        {QUORVEL_PROGRAM, "--resident"}, environment, root() + "/program.log", std::nullopt});
    residentExtra_ = extraEnvironment;
    const auto deadline = Clock::now() + Patience;
    while (!fs::exists(socket)) {
        if (Clock::now() >= deadline || !resident_->Running()) {
            throw std::runtime_error("the resident instance did not listen at " + socket + ":\n" +
                                     ProgramLog());
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    // A copy of the launcher with no window program beside it: a run that did not reach the
    // resident instance fails (127) rather than passing as a cold start.
    const std::string launcher = root() + "/launcher/quorvel";
    if (!fs::exists(launcher)) {
        fs::create_directories(root() + "/launcher");
        fs::copy_file(QUORVEL_LAUNCHER, launcher);
    }
    program_ = launcher;
}

// Afterwards watch_ is null: neither x() nor WaitForEnd with a window other than 0 may be used.
// Wait on the ChildProcess itself instead.
void QuorvelSession::KillServer() {
    // Xlib ends the process whose connection breaks: close the watch's while the server is up.
    watch_.reset();
    desktop_.KillServer();
}

std::string QuorvelSession::configFolder() const {
    return root() + "/config/Quorvel";
}
std::string QuorvelSession::settingsFile() const {
    return configFolder() + "/Quorvel.conf";
}
std::string QuorvelSession::runtimeFolder() const {
    return root() + "/runtime";
}
std::string QuorvelSession::saveFolder() const {
    return root() + "/save/";
}

// Values are written as they stand, with no INI escaping, so one holding a backslash or a comma
// would not read back the same. {{"Prefix", "Fixed-"}} gives the section line, the default
// PathSave line, then Prefix=Fixed-.
void QuorvelSession::WriteSettings(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = "[Settings]\n";
    const bool namesFolder = std::any_of(
        values.begin(), values.end(), [](const auto& value) { return value.first == "PathSave"; });
    if (!namesFolder) {
        text += "PathSave=" + saveFolder() + "\n";
    }
    for (const auto& [key, value] : values) {
        text += key + "=" + value + "\n";
    }
    WriteBytes(settingsFile(), text);
}

// Opens the file anew on each call, so a polling loop sees what the running program has stored
// since. A key stored with an empty value gives an empty string, not nothing.
std::optional<std::string> QuorvelSession::StoredValue(const std::string& key) const {
    const QSettings settings(QString::fromStdString(settingsFile()), QSettings::IniFormat);
    const QString name = QStringLiteral("Settings/") + QString::fromStdString(key);
    if (!settings.contains(name)) {
        return std::nullopt;
    }
    return settings.value(name).toString().toStdString();
}

std::vector<std::string>
QuorvelSession::ProgramEnvironment(const std::vector<std::string>& extra) const {
    // The program checks for leaks itself when it ends; Qt's own allocations freed at exit are
    // not this program's leaks, so there is no second check then.
    std::string asan = "detect_leaks=1:leak_check_at_exit=0:strict_string_checks=0";
    if (const char* inherited = std::getenv("ASAN_OPTIONS")) {
        asan = std::string(inherited) + ":" + asan;
    }
    std::vector<std::string> added = {// A loaded test machine may take a while to answer: the
                                      // launcher is to reach the resident instance all the same.
                                      "QUORVEL_RESIDENT_WAIT_MS=5000",
                                      "DISPLAY=" + display(),
                                      "HOME=" + root() + "/home",
                                      "XDG_CONFIG_HOME=" + root() + "/config",
                                      "XDG_RUNTIME_DIR=" + runtimeFolder(),
                                      "QT_QPA_PLATFORM=xcb",
                                      "ASAN_OPTIONS=" + asan};
    added.insert(added.end(), handedOverEnvironment_.begin(), handedOverEnvironment_.end());
    added.insert(added.end(), extra.begin(), extra.end());
    return EnvironmentWith(DesktopNames, added);
}

std::unique_ptr<ChildProcess>
QuorvelSession::Launch(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment,
                       std::optional<uid_t> user) {
    // The launcher's own settings (QUORVEL_RESIDENT_*) are not the program's environment: they
    // change how the launcher treats the instance, not what the instance must be started with.
    std::vector<std::string> programEnvironment;
    bool launcherSettings = false;
    for (const std::string& variable : extraEnvironment) {
        if (variable.rfind("QUORVEL_RESIDENT_", 0) == 0) {
            launcherSettings = true;
        } else {
            programEnvironment.push_back(variable);
        }
    }
    if (resident_ && programEnvironment != residentExtra_) {
        StartResident(programEnvironment);
    }
    // A test that sets how the launcher treats the instance may mean it to fall back to a cold
    // start: the real launcher, with the window program beside it.
    std::vector<std::string> argv{resident_ && launcherSettings ? std::string(QUORVEL_LAUNCHER)
                                                                : program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(
        ChildSpec{argv, ProgramEnvironment(extraEnvironment), root() + "/program.log", user});
}

std::string QuorvelSession::ProgramLog() const {
    return ReadBytes(root() + "/program.log");
}

// The session's DISPLAY keeps the input on the test's own desktop. The optional is tested, not its
// text, because sending a key succeeds without printing anything.
bool QuorvelSession::RunTool(const std::vector<std::string>& argv) {
    return RunForOutput(argv, ProgramEnvironment(), ToolLimit).has_value();
}

bool QuorvelSession::Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunTool(argv);
}

std::uint32_t QuorvelSession::FindShownWindow(const std::string& namePattern) {
    const auto found =
        RunForOutput({"xdotool", "search", "--sync", "--onlyvisible", "--name", namePattern},
                     ProgramEnvironment(), std::chrono::duration_cast<milliseconds>(Patience));
    return found ? FirstNumber(*found) : 0;
}

std::uint32_t QuorvelSession::FocusedWindow() {
    const auto focus = RunForOutput({"xdotool", "getwindowfocus"}, ProgramEnvironment(), ToolLimit);
    return focus ? FirstNumber(*focus) : 0;
}

bool QuorvelSession::WaitForFocus(std::uint32_t window) {
    const auto deadline = Clock::now() + Patience;
    while (Clock::now() < deadline) {
        // FocusedWindow gives 0 when the query fails, so a window of 0 must not be allowed to
        // match it.
        if (window != 0 && FocusedWindow() == window) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

std::uint32_t QuorvelSession::WaitForWindow() {
    // The leader window Qt makes is never shown; only the real window is visible. xdotool gives
    // up when a window it looks at goes while it looks (a reader's helper window), which a
    // window that comes up at once meets: it asks again then.
    const auto deadline = Clock::now() + Patience;
    std::optional<std::string> found;
    while (!found && Clock::now() < deadline) {
        found =
            RunForOutput({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quorvel$"},
                         ProgramEnvironment(), std::chrono::duration_cast<milliseconds>(Patience));
    }
    const std::uint32_t window = found ? FirstNumber(*found) : 0;
    if (window == 0) {
        return 0;
    }
    while (Clock::now() < deadline) {
        const auto focus =
            RunForOutput({"xdotool", "getwindowfocus"}, ProgramEnvironment(), ToolLimit);
        if (focus && FirstNumber(*focus) == window) {
            return window;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return 0;
}

// Both waits share one deadline. If the window is still there when it passes, the program's end is
// returned all the same.
std::optional<ChildExit> QuorvelSession::WaitForEnd(ChildProcess& program, std::uint32_t window) {
    const auto deadline = Clock::now() + Patience;
    const auto end = program.WaitUntil(deadline);
    while (end && window != 0 && watch_->WindowExists(window) && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    return end;
}

void QuorvelSession::Key(const std::string& keys) {
    RunTool({"xdotool", "key", "--clearmodifiers", keys});
}

// At 5 ms a key, a text of about 3000 characters would reach ToolLimit.
void QuorvelSession::Type(const std::string& text) {
    RunTool({"xdotool", "type", "--clearmodifiers", "--delay", "5", text});
}

void QuorvelSession::ClickAt(std::uint32_t window, Place place) {
    RunTool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(place.x),
             std::to_string(place.y), "click", "1"});
}

// The focus must already be in the name box. An empty name types nothing and leaves the old text
// selected.
void QuorvelSession::TypeName(const std::string& name) {
    Key("ctrl+a");
    Type(name);
}

void QuorvelSession::GiveTo(uid_t user) {
    const std::string copy = root() + "/bin/quorvel";
    if (!fs::exists(copy)) {
        fs::create_directories(root() + "/bin");
        fs::copy_file(QUORVEL_PROGRAM, copy);
        program_ = copy;
    }
    // So are the sanitizer's suppressions, which lie in the clone too: the other user may be
    // unable to enter it (a private home, mktemp -d).
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
        std::string options = lsan;
        const std::string key = "suppressions=";
        const auto at = options.find(key);
        if (at != std::string::npos) {
            const auto start = at + key.size();
            const auto end = options.find(':', start);
            const std::string path =
                options.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::string suppressions = root() + "/lsan.supp";
            fs::copy_file(path, suppressions, fs::copy_options::overwrite_existing);
            options.replace(start, path.size(), suppressions);
            handedOverEnvironment_ = {"LSAN_OPTIONS=" + options};
        }
    }
    // A folder left to root would make the run under `user` fail for a reason the test does not
    // name; say which one it was instead.
    const auto handOver = [user](const fs::path& path, bool followLink) {
        const int result =
            followLink ? ::chown(path.c_str(), user, user) : ::lchown(path.c_str(), user, user);
        if (result != 0) {
            throw std::runtime_error("cannot hand " + path.string() + " to user " +
                                     std::to_string(user) + ": " + std::strerror(errno));
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        handOver(entry.path(), false);
    }
    handOver(root(), true);
}

std::string ReadBytes(const std::string& path) {
    return test::ReadFileBytes(path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    test::WriteFileBytes(path, bytes);
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code, a missing folder gives an empty list instead of a throw, the same
    // answer as for an empty folder.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quorvel::e2e
