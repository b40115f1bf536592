#pragma once

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

inline constexpr std::chrono::seconds SwayPatience{20};

// The program in the headless sway that run_under_sway.sh started: its own settings and save
// folder, the clipboard owned by wl-copy, keys typed by wtype. With QUORVEL_E2E_RESIDENT set,
// every start is the launcher's activation of a resident instance started for that environment.
class SwaySession final {
public:
    // `resident`: whether starts are activations; unset, as QUORVEL_E2E_RESIDENT says.
    explicit SwaySession(std::optional<bool> resident = std::nullopt);
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    ~SwaySession();

    std::string saveFolder() const { return folder_.path() + "/save/"; }
    void WriteSettings(const std::string& extraLines = {}) const;
    // `platform` is Qt's plugin: "wayland" or "xcb" (Xwayland); `unset` names variables the
    // program is started without, such as WAYLAND_DISPLAY.
    std::unique_ptr<ChildProcess> Launch(const std::string& platform,
                                         const std::vector<std::string>& unset = {});
    std::string ProgramLog() const;
    // What `quorvel` is for a start with `environment`: the window program, or in a resident
    // session the launcher, with a resident instance of that environment listening.
    std::string Program(const std::vector<std::string>& environment);

    // Owns the clipboard with `text` until the next call or the session's end.
    bool SetClipboard(const std::string& text);
    // Runs swaymsg with `arguments`; its output, or nothing when it failed.
    std::optional<std::string> Sway(const std::vector<std::string>& arguments) const;
    // Whether the program's window is shown, and whether it has the focus.
    struct WindowState {
        bool shown = false;
        bool focused = false;
    };
    WindowState ProgramWindow() const;
    // The window's place on the output, from sway's tree; empty when it is not shown.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect ProgramRect() const;
    // A screenshot of the whole output, taken by grim; its path, or nothing when grim failed.
    std::optional<std::string> Screenshot(const std::string& name) const;
    bool WaitForWindow(bool focused) const;
    // Types keys through a virtual keyboard of wtype's.
    bool Keys(const std::vector<std::string>& keys) const;
    // The file the save made, once the program has ended; nothing when it did not end or save.
    std::optional<std::string> SavedFileAfterEnd(ChildProcess& program) const;

    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

private:
    // The program's window in sway's tree, or nothing when it is not there.
    std::optional<QJsonObject> ProgramNode() const;

    // A resident instance for `environment`, replacing one started for another; none where the
    // environment has no runtime folder or display, as the launcher then starts cold.
    void EnsureResident(const std::vector<std::string>& environment);

    TempFolder folder_;
    std::unique_ptr<ChildProcess> copier_;
    const bool residentMode_;
    std::unique_ptr<ChildProcess> resident_;
    std::vector<std::string> residentEnvironment_;
};

} // namespace quorvel::test
