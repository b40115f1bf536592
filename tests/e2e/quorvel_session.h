#pragma once

#include "tests/e2e/bell_window_watch.h"
#include "tests/support/child_process.h"
#include "tests/support/openbox_desktop.h"
#include "tests/support/temp_folder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::e2e {

using test::ChildExit;
using test::ChildProcess;
using test::ChildSpec;
using test::EnvironmentWith;
using test::RunForOutput;

// The generous bound for anything the program is waited for: a window, an end.
inline constexpr std::chrono::seconds Patience{20};

// Window-relative places of the strip's click areas, in pixels.
struct Place {
    int x;
    int y;
};
inline constexpr Place SavePicture{120, 66};
inline constexpr Place CloseMark{250, 8};
inline constexpr Place SettingsTool{18, 66};
inline constexpr Place Chevron{250, 78};
inline constexpr Place FolderOption{166, 73};

// A desktop of the test's own for the real program: an Xvfb, openbox managing the windows, and
// a home, config, runtime and save folder that nothing else uses.
class QuorvelSession final {
public:
    QuorvelSession(); // throws std::runtime_error when the X server or openbox did not come up
    QuorvelSession(const QuorvelSession&) = delete;
    QuorvelSession& operator=(const QuorvelSession&) = delete;
    ~QuorvelSession();

    const std::string& root() const { return root_.path(); }
    const std::string& display() const { return desktop_.display(); }
    std::string configFolder() const;  // $XDG_CONFIG_HOME/Quorvel
    std::string settingsFile() const;  // its Quorvel.conf
    std::string runtimeFolder() const; // $XDG_RUNTIME_DIR
    std::string saveFolder() const;    // the test's save folder, ending in "/"
    BellWindowWatch& x() { return *watch_; }
    // Kills the X server as a crash would; the watch goes first, and x() with it.
    void KillServer();
    // With QUORVEL_E2E_RESIDENT set: the resident instance Launch hands its runs to; else null.
    ChildProcess* resident() { return resident_.get(); }

    // Writes the settings file: "PathSave" is the test's save folder unless `values` names it.
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& values = {});
    // A stored value as the program's own store reads it; nothing when the key is not there.
    std::optional<std::string> StoredValue(const std::string& key) const;

    // The program's environment: the session's folders and display, plus `extra`.
    std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra = {}) const;
    // Starts build/quorvel with `arguments` as its command line; its output goes to the log.
    std::unique_ptr<ChildProcess> Launch(const std::vector<std::string>& arguments = {},
                                         const std::vector<std::string>& extraEnvironment = {},
                                         std::optional<uid_t> user = std::nullopt);
    std::string ProgramLog() const;

    // The program's shown window once it has the keyboard focus, or 0 within Patience.
    std::uint32_t WaitForWindow();
    // The program's end within Patience; once ended, its window is gone from the server too,
    // so every request it made (a bell among them) has been handled.
    std::optional<ChildExit> WaitForEnd(ChildProcess& program, std::uint32_t window);

    // Input through XTEST to the window that has the focus.
    void Key(const std::string& keys); // xdotool key names: "Return", "ctrl+a"
    void Type(const std::string& text);
    void ClickAt(std::uint32_t window, Place place);
    // Puts `name` into the name box: select all, then type.
    void TypeName(const std::string& name);
    // Any other xdotool command; false when it failed or did not end in time.
    bool Xdotool(const std::vector<std::string>& arguments);
    // The shown window whose name matches the pattern, or 0 within Patience.
    std::uint32_t FindShownWindow(const std::string& namePattern);
    // True once the window has the keyboard focus; false after Patience.
    bool WaitForFocus(std::uint32_t window);
    std::uint32_t FocusedWindow();

    // Hands every folder of the session to `user`, for runs under a user other than root, and
    // starts the program from a copy inside the session: the build folder may be one that only
    // root can enter.
    void GiveTo(uid_t user);

private:
    bool RunTool(const std::vector<std::string>& argv);
    // With QUORVEL_E2E_RESIDENT set: a resident instance for this display, and Launch runs the
    // launcher, so every test meets activations instead of cold starts. A start with an
    // environment of its own (another display, a Wayland one) gets an instance started with
    // that environment, replacing the one before.
    void StartResident(const std::vector<std::string>& extraEnvironment = {});

    test::TempFolder root_;
    std::string program_; // the program started
    // Set for a run handed to another user: what it must read from the copies GiveTo made.
    std::vector<std::string> handedOverEnvironment_;
    test::OpenboxDesktop desktop_;
    std::unique_ptr<BellWindowWatch> watch_;
    std::unique_ptr<ChildProcess> resident_;
    std::vector<std::string> residentExtra_; // what the resident instance was started with
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> FolderNames(const std::string& folder);

} // namespace quorvel::e2e
