// Firefox ESR from Debian with the extension loaded unpacked and unsigned from the profile's
// extensions folder: the keyboard command and the context menu start the real program.
#include "tests/browser/browser_case.h"

#include <filesystem>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char Firefox[] = "/usr/lib/firefox-esr/firefox-esr";
constexpr char GeckoId[] = "quorvel@example.org";

// Offline and quiet: the unsigned extension from the profile enabled, every request that is
// not for 127.0.0.1 sent to a closed local port, no first-run pages.
constexpr char Preferences[] = R"(user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("extensions.update.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.normandy.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.no_proxies_on", "127.0.0.1");
user_pref("network.proxy.allow_hijacking_localhost", false);
)";

class FirefoxTest : public BrowserCase, public ::testing::WithParamInterface<Trigger> {
protected:
    void StartFirefox() {
        ASSERT_TRUE(fs::exists(Firefox))
            << Firefox << " is missing: install Debian's firefox-esr (tools/deps.sh)";
        const std::string profile = session_.root() + "/firefox-profile";
        fs::create_directories(profile + "/extensions");
        WriteBytes(profile + "/extensions/" + GeckoId, BuiltBrowserFolder() + "/firefox");
        WriteBytes(profile + "/user.js", Preferences);
        // Firefox reads the user's host manifests from $HOME/.mozilla/native-messaging-hosts.
        const std::string hosts = session_.root() + "/home/.mozilla/native-messaging-hosts";
        fs::create_directories(hosts);
        fs::copy_file(BuiltBrowserFolder() + "/hosts/firefox/org.example.quorvel.json",
                      hosts + "/org.example.quorvel.json");
        LaunchBrowser({Firefox, "--no-remote", "--profile", profile, PageAddress()},
                      {"MOZ_CRASHREPORTER_DISABLE=1"});
    }
};

TEST_P(FirefoxTest, FilesTheSelectionWithThePageAddress) {
    ASSERT_NO_FATAL_FAILURE(StartFirefox());
    // Firefox puts the extensions' entries last.
    ExpectFilesTheSelection(GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, FirefoxTest,
                         ::testing::Values(Trigger::Command, Trigger::ContextMenu), TriggerName);

} // namespace
} // namespace quorvel::e2e
