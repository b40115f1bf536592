#include "tests/wayland/sway_session.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <thread>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The node of the program's window in sway's tree, searched depth first.
std::optional<QJsonObject> FindWindow(const QJsonObject& node) {
    if (node.value(QStringLiteral("name")).toString() == QStringLiteral("Quorvel") &&
        node.value(QStringLiteral("type")).toString() != QStringLiteral("workspace")) {
        return node;
    }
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

} // namespace

SwaySession::SwaySession() {
    fs::create_directories(folder_.path() + "/config/Quorvel");
    fs::create_directories(folder_.path() + "/home");
    fs::create_directories(saveFolder());
    WriteSettings();
}

void SwaySession::WriteSettings(const std::string& extraLines) const {
    WriteFileBytes(folder_.path() + "/config/Quorvel/Quorvel.conf",
                   "[Settings]\nPathSave=" + saveFolder() + "\n" + extraLines);
}

std::vector<std::string> SwaySession::Environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> added{"HOME=" + folder_.path() + "/home",
                                   "XDG_CONFIG_HOME=" + folder_.path() + "/config"};
    added.insert(added.end(), extra.begin(), extra.end());
    return EnvironmentWith({"QT_QPA_PLATFORM"}, added);
}

std::unique_ptr<ChildProcess> SwaySession::Launch(const std::string& platform,
                                                  const std::vector<std::string>& unset) const {
    std::vector<std::string> environment;
    for (std::string& variable : Environment({"QT_QPA_PLATFORM=" + platform})) {
        const std::string name = variable.substr(0, variable.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end()) {
            environment.push_back(std::move(variable));
        }
    }
    return std::make_unique<ChildProcess>(ChildSpec{{QUORVEL_PROGRAM, "https://example.org/source"},
                                                    std::move(environment),
                                                    folder_.path() + "/program.log",
                                                    std::nullopt});
}

std::string SwaySession::ProgramLog() const {
    return PathExists(folder_.path() + "/program.log")
               ? ReadFileBytes(folder_.path() + "/program.log")
               : std::string();
}

bool SwaySession::SetClipboard(const std::string& text) {
    copier_ = std::make_unique<ChildProcess>(
        ChildSpec{{"wl-copy", "--foreground", text}, Environment(), {}, std::nullopt});
    // wl-paste reads through data-control here, without a surface.
    const auto deadline = Clock::now() + SwayPatience;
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
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(tree->data(), static_cast<qsizetype>(tree->size())));
    return FindWindow(document.object());
}

SwaySession::WindowState SwaySession::ProgramWindow() const {
    const auto window = ProgramNode();
    if (!window) {
        return {};
    }
    return {window->value(QStringLiteral("visible")).toBool(true),
            window->value(QStringLiteral("focused")).toBool()};
}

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
    if (!RunForOutput({"grim", path}, Environment(), milliseconds(10000)) || !PathExists(path)) {
        return std::nullopt;
    }
    return path;
}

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
    for (const auto& entry : fs::directory_iterator(saveFolder())) {
        if (entry.path().extension() == ".txt") {
            return ReadFileBytes(entry.path().string());
        }
    }
    return std::nullopt;
}

} // namespace quorvel::test
