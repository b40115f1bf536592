#pragma once

#include "tests/e2e/quorvel_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::e2e {

// Where the source box sits in the program's folded window.
inline constexpr Place SourceBox{166, 54};
inline constexpr Place NameBoxPlace{60, 29};

// How the user asks the extension to file the selection.
enum class Trigger { Command, ContextMenu };
void PrintTo(Trigger trigger, std::ostream* out);
std::string TriggerName(const ::testing::TestParamInfo<Trigger>& tested);

// The text the test page selects as soon as it has loaded.
extern const std::string SelectedText;

// One browser case: a desktop with openbox, a page served from 127.0.0.1 that selects a known
// text, the browser started by the test on it, and the real program started by the native host.
class BrowserCase : public ::testing::Test {
protected:
    BrowserCase();
    ~BrowserCase() override;

    // The built extension and host manifests, build/browser/...
    static std::string BuiltBrowserFolder();
    // http://127.0.0.1:PORT/PAGE?QUERY: the query holds shell metacharacters on purpose.
    // page.html selects the text once loaded, plain.html shows it without a selection.
    std::string PageAddress(const std::string& page = "page.html") const;
    // Starts the browser; its output goes to browser.log in the session.
    void LaunchBrowser(const std::vector<std::string>& argv,
                       const std::vector<std::string>& extraEnvironment = {},
                       const std::string& program = QUORVEL_PROGRAM);
    // The page's own idea of its address once it has selected the text; empty within the limit.
    std::string WaitForPage();
    // The browser's window that has the focus, for clicks relative to it.
    std::uint32_t FocusedWindow();
    // Presses the keyboard command, or opens the page's context menu and picks the entry that
    // `upsFromEnd` presses of Up reach from the menu's end, the menu given `attempt` seconds to
    // come up. Gives the moment of the press.
    std::chrono::steady_clock::time_point Act(Trigger trigger, int upsFromEnd, int attempt = 1);
    // Waits up to `limit` for the program's window, noting the time since `pressedAt`.
    std::uint32_t WaitForProgram(std::chrono::steady_clock::time_point pressedAt,
                                 std::chrono::seconds limit);
    // Ticks the source box, names the file "saved" and saves; true once saved.txt is there and
    // the window has gone.
    bool SaveWithSource(std::uint32_t window);
    // True once the session's log `name` holds `text`; false within `limit`.
    bool WaitForLog(const std::string& name, const std::string& text,
                    std::chrono::seconds limit = Patience) const;
    // Presses the keyboard command until the session's log `name` holds `text`: a browser
    // takes keys for a page some time after it shows it, with no sign of the moment, so each
    // press is given longer than the one before, within a minute.
    bool PressCommandUntilLogged(const std::string& name, const std::string& text);
    std::string Logs() const;
    // With the browser started on the page: `trigger` (the context menu's entry `upsFromEnd`
    // presses of Up from its end) starts the program, which files the selection with the
    // page's address.
    void ExpectFilesTheSelection(Trigger trigger, int upsFromEnd);

    QuorvelSession session_;

private:
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> browser_;
    int port_ = 0;
    pid_t program_ = -1;
};

} // namespace quorvel::e2e
