// A resident instance's memory over many activations of the real program through the real
// launcher, each shown, given the focus and left with Esc, as the hotkey meets it: its RSS after
// a warm-up stays within 1 MiB, at every sample. The figure is a value, not a time.
#include "tests/e2e/quorvel_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "bench/process/map_focus_watch.h"

#include <X11/keysym.h>

namespace quorvel {
namespace {

using bench::MapFocusWatch;
using std::chrono::seconds;

constexpr int WarmUp = 200;
constexpr int Activations = 10000;
constexpr int SampleEvery = 500;
constexpr long FlatKiB = 1024;

long RssKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// One activation as a user makes it; false, with why, when it did not go so.
testing::AssertionResult Activate(e2e::QuorvelSession& session, MapFocusWatch& watch) {
    watch.Forget();
    auto launcher = session.Launch({"https://example.org/"});
    const auto limit = bench::Clock::now() + e2e::Patience;
    const auto mapped = watch.WaitForMap("Quorvel", limit);
    if (!mapped || !watch.WaitForFocus(mapped->client, limit)) {
        return testing::AssertionFailure() << "no focused window";
    }
    watch.PressKey(XK_Escape);
    const auto end = launcher->WaitUntil(limit);
    if (!end || !end->exited || end->code != 0) {
        return testing::AssertionFailure() << "the launcher did not end with 0";
    }
    return testing::AssertionSuccess();
}

TEST(ResidentMemory, StaysFlatOverTenThousandActivations) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's quarantine holds every freed block for a while: RSS "
                    "then measures the quarantine, not the program";
#endif
    e2e::QuorvelSession session;
    ASSERT_NE(session.resident(), nullptr) << "QUORVEL_E2E_RESIDENT is not set";
    session.WriteSettings();
    MapFocusWatch watch(session.display());
    const pid_t resident = session.resident()->pid();
    for (int i = 0; i < WarmUp; ++i) {
        ASSERT_TRUE(Activate(session, watch)) << "warm-up activation " << i << "\n"
                                              << session.ProgramLog();
    }
    const long baseline = RssKiB(resident);
    ASSERT_GT(baseline, 0);
    std::vector<long> samples;
    for (int i = 1; i <= Activations; ++i) {
        ASSERT_TRUE(Activate(session, watch)) << "activation " << i << "\n" << session.ProgramLog();
        if (i % SampleEvery == 0) {
            samples.push_back(RssKiB(resident));
        }
    }
    std::string series;
    long highest = baseline;
    for (const long sample : samples) {
        series += " " + std::to_string(sample);
        highest = std::max(highest, sample);
    }
    EXPECT_LE(highest - baseline, FlatKiB) << "RSS after the warm-up " << baseline << " KiB, every "
                                           << SampleEvery << " activations:" << series;
    EXPECT_TRUE(session.resident()->Running());
}

} // namespace
} // namespace quorvel
