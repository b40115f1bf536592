/*
 * Runs the window program or its launcher against a running sway and watches it from outside,
 * through swaymsg, wl-copy, wl-paste, wtype and grim. A start takes its executable from Program(),
 * which in resident mode first has EnsureResident() bring up an instance with the start's own
 * environment. Questions about the window run from Sway() through ProgramNode() to FindWindow(),
 * each time on a fresh tree. Nothing signals a change to the test, so the waits poll until
 * SwayPatience has passed. Settings, saves and the program's log lie in the session's own
 * temporary folder.
 */
#include "tests/wayland/sway_session.h"

#include "platform/posix/resident_protocol.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The node of the program's window in sway's tree, searched depth first.
std::optional<QJsonObject> FindWindow(const QJsonObject& node) {
    // A workspace has a name too, and parents are looked at before their children: without the
    // type check a workspace called Quorvel would be taken for the window.
    if (node.value(QStringLiteral("name")).toString() == QStringLiteral("Quorvel") &&
        node.value(QStringLiteral("type")).toString() != QStringLiteral("workspace")) {
        return node;
    }
    // Sway lists floating windows apart from the tiled ones, so a search of "nodes" alone would
    // miss a floating window.
    for (const char* children : {"nodes", "floating_nodes"}) {
        const QJsonArray array = node.value(QLatin1StringView(children)).toArray();
        for (const QJsonValue& child : array) {
            if (auto found = FindWindow(child.toObject())) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// The value of `name` in an environment; empty when it is not there.
std::string Value(const std::vector<std::string>& environment, const std::string& name) {
    // The "=" is part of the comparison, so a longer name with the same beginning does not match.
    // For DISPLAY, "DISPLAY=:0" is compared over 8 characters and gives ":0".
    for (const std::string& variable : environment) {
        if (variable.compare(0, name.size() + 1, name + "=") == 0) {
            return variable.substr(name.size() + 1);
        }
    }
    return {};
}

// A variable set to nothing counts as unset; any other text, even "0", turns the mode on.
bool InResidentMode() {
    const char* resident = std::getenv("QUORVEL_E2E_RESIDENT");
    return resident != nullptr && *resident != '\0';
}

} // namespace

SwaySession::SwaySession(std::optional<bool> resident)
    : residentMode_(resident.value_or(InResidentMode())) {
    // The settings folder has to be there before WriteSettings() puts its file into it.
    fs::create_directories(folder_.path() + "/config/Quorvel");
    fs::create_directories(folder_.path() + "/home");
    fs::create_directories(saveFolder());
    WriteSettings();
}

// Members are destroyed in reverse order of declaration, so both child processes go before
// folder_, where the log lies.
SwaySession::~SwaySession() {
    if (resident_) {
        resident_->Stop();
    }
}

// The extra lines follow PathSave and so belong to [Settings], unless they open a section of their
// own.
void SwaySession::WriteSettings(const std::string& extraLines) const {
    WriteFileBytes(folder_.path() + "/config/Quorvel/Quorvel.conf",
                   "[Settings]\nPathSave=" + saveFolder() + "\n" + extraLines);
}

std::vector<std::string> SwaySession::Environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> added{"HOME=" + folder_.path() + "/home",
                                   "XDG_CONFIG_HOME=" + folder_.path() + "/config"};
    if (residentMode_) {
        // A loaded test machine may take a while to answer: the launcher is to reach the
        // resident instance all the same.
        added.emplace_back("QUORVEL_RESIDENT_WAIT_MS=5000");
    }
    added.insert(added.end(), extra.begin(), extra.end());
    return EnvironmentWith({"QT_QPA_PLATFORM"}, added);
}

std::unique_ptr<ChildProcess> SwaySession::Launch(const std::string& platform,
                                                  const std::vector<std::string>& unset) {
    std::vector<std::string> environment;
    // Filtering comes before Program(), so a resident instance is started without the same
    // variables as its launcher. Names are compared whole, up to the first "=".
    for (std::string& variable : Environment({"QT_QPA_PLATFORM=" + platform})) {
        const std::string name = variable.substr(0, variable.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end()) {
            environment.push_back(std::move(variable));
        }
    }
    // This has to come before the environment is moved from below, and a resident instance has to
    // be listening before its launcher starts.
    const std::string program = Program(environment);
    return std::make_unique<ChildProcess>(ChildSpec{{program, "https://example.org/source"},
                                                    std::move(environment),
                                                    folder_.path() + "/program.log",
                                                    std::nullopt});
}

// In a resident session this call may stop and start processes, and it throws when the new
// instance does not come up. The caller is to start the result with the environment given here.
std::string SwaySession::Program(const std::vector<std::string>& environment) {
    if (!residentMode_) {
        return QUORVEL_PROGRAM;
    }
    EnsureResident(environment);
    return QUORVEL_LAUNCHER;
}

void SwaySession::EnsureResident(const std::vector<std::string>& launcherEnvironment) {
    // The launcher's patience is no part of the instance's environment.
    std::vector<std::string> environment;
    std::copy_if(launcherEnvironment.begin(), launcherEnvironment.end(),
                 std::back_inserter(environment), [](const std::string& variable) {
                     return variable.rfind("QUORVEL_RESIDENT_WAIT_MS=", 0) != 0;
                 });
    // The comparison is exact, order included. A variable meant for one launch, such as an
    // activation token, is therefore added after Program() has run; passed in here, it would
    // replace the instance.
    if (resident_ && resident_->Running() && environment == residentEnvironment_) {
        return;
    }
    if (resident_) {
        resident_->Stop();
        resident_.reset();
    }
    // Sized as the path field of a Unix socket address, the longest path a socket can be bound to.
    char socket[sizeof(sockaddr_un::sun_path)];
    const std::string runtime = Value(environment, "XDG_RUNTIME_DIR");
    const std::string wayland = Value(environment, "WAYLAND_DISPLAY");
    const std::string display = Value(environment, "DISPLAY");
    // Variables that are not set arrive as empty strings, not as null. Without a path resident_
    // stays empty, and ProgramWindow() then accepts a window of any process.
    if (!resident::ResidentSocketPath(runtime.c_str(), wayland.c_str(), display.c_str(), socket,
                                      sizeof socket)) {
        return;
    }
    // The instance before may have left its socket: only the new one's counts.
    fs::remove(socket);
    resident_ = std::make_unique<ChildProcess>(ChildSpec{{QUORVEL_PROGRAM, "--resident"},
                                                         environment,
                                                         folder_.path() + "/program.log",
                                                         std::nullopt});
    residentEnvironment_ = environment;
    const auto deadline = Clock::now() + SwayPatience;
    // The socket file is the sign that the instance is up. An instance that has ended stops the
    // wait at once instead of using up the 20 seconds, and the error carries its log.
    while (!fs::exists(socket)) {
        if (Clock::now() >= deadline || !resident_->Running()) {
            throw std::runtime_error(std::string("the resident instance did not listen at ") +
                                     socket + ":\n" + ProgramLog());
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// Launched programs and the resident instance name the same log file. A test that wants one
// activation's lines notes the size before it and cuts there.
std::string SwaySession::ProgramLog() const {
    return PathExists(folder_.path() + "/program.log")
               ? ReadFileBytes(folder_.path() + "/program.log")
               : std::string();
}

bool SwaySession::SetClipboard(const std::string& text) {
    // In the foreground wl-copy stays this child process, and a Wayland clipboard lasts only as
    // long as its owner serves it; hence copier_ keeps it.
    copier_ = std::make_unique<ChildProcess>(
        ChildSpec{{"wl-copy", "--foreground", text}, Environment(), {}, std::nullopt});
    // wl-paste reads through data-control here, without a surface.
    const auto deadline = Clock::now() + SwayPatience;
    // A started wl-copy need not own the clipboard yet, so the text is read back until it matches.
    // Without --no-newline wl-paste would add a line end and the comparison would fail.
    while (Clock::now() < deadline) {
        const auto pasted =
            RunForOutput({"wl-paste", "--no-newline"}, Environment(), milliseconds(5000));
        if (pasted && *pasted == text) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

std::optional<std::string> SwaySession::Sway(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"swaymsg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunForOutput(argv, Environment(), milliseconds(10000));
}

std::optional<QJsonObject> SwaySession::ProgramNode() const {
    const auto tree = Sway({"-r", "-t", "get_tree"});
    if (!tree) {
        return std::nullopt;
    }
    // Output that is not JSON gives an empty object, in which FindWindow() finds nothing: the same
    // result as a missing window.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(tree->data(), static_cast<qsizetype>(tree->size())));
    return FindWindow(document.object());
}

SwaySession::WindowState SwaySession::ProgramWindow() const {
    const auto window = ProgramNode();
    if (!window) {
        return {};
    }
    // In a resident session the window must be the resident instance's: a launcher that
    // started cold instead would pass every test without one activation.
    if (resident_ && window->value(QStringLiteral("pid")).toInt() != resident_->pid()) {
        return {};
    }
    // A node without "visible" counts as shown, one without "focused" as not focused.
    return {window->value(QStringLiteral("visible")).toBool(true),
            window->value(QStringLiteral("focused")).toBool()};
}

// Goes by the window's name alone, without the process check of ProgramWindow(). All four numbers
// are 0 when the tree has no such window.
SwaySession::Rect SwaySession::ProgramRect() const {
    const auto window = ProgramNode();
    if (!window) {
        return {};
    }
    const QJsonObject rect = window->value(QStringLiteral("rect")).toObject();
    return {rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
            rect.value(QStringLiteral("width")).toInt(),
            rect.value(QStringLiteral("height")).toInt()};
}

std::optional<std::string> SwaySession::Screenshot(const std::string& name) const {
    const std::string path = folder_.path() + "/" + name + ".png";
    // Only the presence of a result counts, not its text, as grim writes the picture to the file.
    if (!RunForOutput({"grim", path}, Environment(), milliseconds(10000)) || !PathExists(path)) {
        return std::nullopt;
    }
    return path;
}

// Both conditions must hold in the same tree: with `focused` false this waits for a window that is
// shown without the focus, not for just any window.
bool SwaySession::WaitForWindow(bool focused) const {
    const auto deadline = Clock::now() + SwayPatience;
    while (Clock::now() < deadline) {
        const WindowState state = ProgramWindow();
        if (state.shown && state.focused == focused) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

bool SwaySession::Keys(const std::vector<std::string>& keys) const {
    // A new virtual keyboard's first key goes into its enter event: a Shift goes first.
    std::vector<std::string> argv{"wtype", "-k", "Shift_L", "-s", "300"};
    // One wtype run types all the keys, each pressed and released before the next, so this makes
    // no key combinations. {"Escape"} becomes: wtype -k Shift_L -s 300 -k Escape.
    for (const std::string& key : keys) {
        argv.insert(argv.end(), {"-k", key});
    }
    return RunForOutput(argv, Environment(), milliseconds(10000)).has_value();
}

std::optional<std::string> SwaySession::SavedFileAfterEnd(ChildProcess& program) const {
    // The program ends right after its save, so the file is whole once it is gone.
    if (!program.WaitUntil(Clock::now() + SwayPatience)) {
        return std::nullopt;
    }
    // The folder is listed in no particular order and the first .txt wins, so the answer is
    // definite only while the session has saved one such file.
    for (const auto& entry : fs::directory_iterator(saveFolder())) {
        if (entry.path().extension() == ".txt") {
            return ReadFileBytes(entry.path().string());
        }
    }
    return std::nullopt;
}

} // namespace quorvel::test
