// The same program on Wayland: Weston with its X11 backend inside the test's Xvfb (the headless
// backend has no seat, so no clipboard), the clipboard set with wl-copy, the keys sent to
// Weston's X11 window, which hands them to the focused surface.
#include "tests/e2e/quorvel_test.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr char Socket[] = "quorvel-e2e";
constexpr char ClipText[] = "текст from Wayland 🙂";

bool LogHas(const std::string& log, const std::string& first, const std::string& second) {
    for (std::size_t at = log.find(first); at != std::string::npos; at = log.find(first, at + 1)) {
        const std::size_t lineEnd = log.find('\n', at);
        if (log.substr(at, lineEnd - at).find(second) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class WaylandTest : public QuorvelTest {
protected:
    std::vector<std::string> WaylandEnvironment() const {
        return session_.ProgramEnvironment({std::string("WAYLAND_DISPLAY=") + Socket});
    }

    // Starts Weston, with its Xwayland when asked; says why not when it cannot run here.
    std::string StartWeston(bool xwayland = false) {
        std::vector<std::string> argv{"weston",
                                      "--backend=x11-backend.so",
                                      std::string("--socket=") + Socket,
                                      "--width=800",
                                      "--height=600",
                                      "--idle-time=0"};
        if (xwayland) {
            argv.emplace_back("--xwayland");
        }
        weston_ = std::make_unique<ChildProcess>(
            ChildSpec{argv, WaylandEnvironment(), session_.root() + "/weston.log", std::nullopt});
        const std::string socket = session_.runtimeFolder() + "/" + Socket;
        const auto deadline = Clock::now() + Patience;
        while (!fs::exists(socket)) {
            if (!weston_->Running() || Clock::now() > deadline) {
                return "weston did not come up: " + ReadBytes(session_.root() + "/weston.log");
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        const auto found = RunForOutput(
            {"xdotool", "search", "--sync", "--onlyvisible", "--class", "Weston Compositor"},
            WaylandEnvironment(), milliseconds(15000));
        if (!found || found->empty()) {
            return "weston's X11 window did not show";
        }
        westonWindow_ = static_cast<std::uint32_t>(std::stoul(*found));
        RunForOutput({"xdotool", "windowactivate", "--sync", std::to_string(westonWindow_)},
                     WaylandEnvironment(), milliseconds(15000));
        return {};
    }

    bool SetClipboard(const std::string& text) {
        copier_ = std::make_unique<ChildProcess>(
            ChildSpec{{"wl-copy", "--foreground", text}, WaylandEnvironment(), {}, std::nullopt});
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline) {
            const auto pasted = RunForOutput({"wl-paste", "--no-newline"}, WaylandEnvironment(),
                                             milliseconds(5000));
            if (pasted && *pasted == text) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return false;
    }

    // True once the program's surface has the keyboard: its protocol log shows the enter.
    bool WaitForKeyboard() {
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline) {
            if (LogHas(session_.ProgramLog(), "wl_keyboard@", ".enter(")) {
                return true;
            }
            if (!program_->Running()) {
                return false;
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return false;
    }

    // Xwayland's display as Weston's log names it (it starts the server at the first client),
    // or nothing within Patience.
    std::optional<std::string> XwaylandDisplay() const {
        constexpr std::string_view Listening = "xserver listening on display ";
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline) {
            const std::string log = ReadBytes(session_.root() + "/weston.log");
            if (const std::size_t at = log.find(Listening); at != std::string::npos) {
                const std::size_t from = at + Listening.size();
                return log.substr(from, log.find_first_of("\r\n", from) - from);
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return std::nullopt;
    }

    std::unique_ptr<ChildProcess> weston_;
    std::unique_ptr<ChildProcess> copier_;
    std::uint32_t westonWindow_ = 0;
};

TEST_F(WaylandTest, StartsReadsTheClipboardAndSavesOnEnter) {
    if (const std::string whyNot = StartWeston(); !whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    ASSERT_TRUE(SetClipboard(ClipText)) << "wl-copy did not take the clipboard";
    // The compositor decides stacking, opacity and place: the topmost flag, this opacity and
    // the centring are refused there, quietly.
    session_.WriteSettings({{"Transp", "128"}});
    program_ = session_.Launch(
        {"the source"},
        {"QT_QPA_PLATFORM=wayland", std::string("WAYLAND_DISPLAY=") + Socket, "WAYLAND_DEBUG=1"});
    ASSERT_TRUE(WaitForKeyboard()) << "the window never got the keyboard:\n"
                                   << session_.ProgramLog();

    session_.TypeName("wayland");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "wayland.txt"), std::string(ClipText) + "\r\n");
    EXPECT_EQ(session_.StoredValue("Transp"), "128");
}

// Under Xwayland the X reader asks Weston's X selection bridge for the Wayland clipboard: the
// text of the start must arrive whole, never as an empty one. (Weston gives a new X window no
// keyboard here, and XTest into its Xwayland reaches no window, so the save is not pressed.)
TEST_F(WaylandTest, UnderXwaylandReadsTheWaylandClipboardOfTheStart) {
    if (const std::string whyNot = StartWeston(true); !whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    const auto xDisplay = XwaylandDisplay();
    ASSERT_TRUE(xDisplay.has_value()) << ReadBytes(session_.root() + "/weston.log");
    ASSERT_TRUE(SetClipboard(ClipText)) << "wl-copy did not take the clipboard";
    session_.WriteSettings();
    program_ = session_.Launch({"the source"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + *xDisplay,
                                                std::string("WAYLAND_DISPLAY=") + Socket,
                                                "QT_LOGGING_RULES=quorvel.clipboard.debug=true"});
    const std::string arrived = "the captured text arrived: readable, " +
                                std::to_string(std::string_view(ClipText).size()) + " bytes";
    const auto deadline = Clock::now() + Patience;
    while (session_.ProgramLog().find(arrived) == std::string::npos && program_->Running() &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_NE(session_.ProgramLog().find(arrived), std::string::npos) << session_.ProgramLog();
    EXPECT_NE(session_.ProgramLog().find("as UTF8_STRING"), std::string::npos)
        << session_.ProgramLog();
}

} // namespace
} // namespace quorvel::e2e
