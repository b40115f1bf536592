// Chromium from Debian with the extension loaded unpacked: the keyboard command and the context
// menu each copy the page's selection and start the real program with the page's address.
#include "tests/browser/browser_case.h"
#include "tests/support/clipboard_owner_process.h"

#include <filesystem>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

// The browser itself, not the wrapper script, which adds flags of its own.
constexpr char Chromium[] = "/usr/lib/chromium/chromium";

class ChromiumCase : public BrowserCase {
protected:
    void StartChromium(const std::string& page = "page.html",
                       const std::string& program = QUORVEL_PROGRAM) {
        ASSERT_TRUE(fs::exists(Chromium))
            << Chromium << " is missing: install Debian's chromium (tools/deps.sh)";
        const std::string profile = session_.root() + "/chromium-profile";
        fs::create_directories(profile + "/NativeMessagingHosts");
        fs::copy_file(BuiltBrowserFolder() + "/hosts/chromium/org.example.quorvel.json",
                      profile + "/NativeMessagingHosts/org.example.quorvel.json");
        LaunchBrowser({Chromium, "--no-sandbox", "--test-type", "--no-first-run",
                       "--no-default-browser-check", "--user-data-dir=" + profile,
                       "--load-extension=" + BuiltBrowserFolder() + "/chromium", "--disable-gpu",
                       "--password-store=basic", "--window-position=0,0", "--window-size=1000,700",
                       // Nothing leaves the machine: the page is on 127.0.0.1, every other
                       // name resolves to nothing and every other request meets a closed port.
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--disable-default-apps", "--no-pings",
                       "--proxy-server=http://127.0.0.1:9",
                       "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                       "--enable-logging=stderr", PageAddress(page)},
                      {}, program);
    }
};

class ChromiumTest : public ChromiumCase, public ::testing::WithParamInterface<Trigger> {};

TEST_P(ChromiumTest, FilesTheSelectionWithThePageAddress) {
    ASSERT_NO_FATAL_FAILURE(StartChromium());
    // The entry sits just above the last one, "Inspect".
    ExpectFilesTheSelection(GetParam(), 2);
}

// With nothing to copy, nothing may start: the program would take the clipboard's older text
// for this page's.
TEST_F(ChromiumCase, NothingSelectedStartsNothingAndLeavesTheClipboard) {
    const std::string stale = session_.root() + "/stale.txt";
    WriteBytes(stale, "the clipboard before");
    test::ClipboardOwnerProcess owner({"--mode=text", "--bytes-file=" + stale});
    const std::string record = session_.root() + "/record";
    ASSERT_NO_FATAL_FAILURE(StartChromium("plain.html", QUORVEL_ARGV_RECORDER));
    ASSERT_FALSE(WaitForPage().empty()) << "the page did not load\n" << Logs();
    // The extension says why on its console, which the browser's log shows, once it has
    // decided not to send.
    ASSERT_TRUE(PressCommandUntilLogged("browser.log", "Quorvel: ничего не выделено")) << Logs();
    EXPECT_FALSE(fs::exists(record)) << "the host started the program";
    EXPECT_EQ(RunForOutput({"xclip", "-o", "-selection", "clipboard"},
                           session_.ProgramEnvironment(), std::chrono::milliseconds(15000)),
              std::optional<std::string>("the clipboard before"));
}

INSTANTIATE_TEST_SUITE_P(Triggers, ChromiumTest,
                         ::testing::Values(Trigger::Command, Trigger::ContextMenu), TriggerName);

} // namespace
} // namespace quorvel::e2e
