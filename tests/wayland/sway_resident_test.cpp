// A resident instance's activations on sway: each window is a new toplevel that asks for the
// focus with the token its own launcher was given, not with the first one's.
#include "tests/wayland/sway_session.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

// The activation requests the instance sent, with their tokens, as its Wayland log shows them.
std::vector<std::string> ActivationTokens(const std::string& log) {
    std::vector<std::string> tokens;
    const std::string request = ".activate(\"";
    for (std::size_t at = log.find(request); at != std::string::npos;
         at = log.find(request, at + 1)) {
        const std::size_t from = at + request.size();
        tokens.push_back(log.substr(from, log.find('"', from) - from));
    }
    return tokens;
}

TEST(SwayResident, EachActivationAsksForTheFocusWithItsLaunchersToken) {
    SwaySession session(true);
    // Qt reads the token when the window first asks for the focus, once per window: the
    // instance hands it each launcher's. (Later asks, at a change of the focused control, come
    // with a token Qt requests itself.)
    const auto environment =
        session.Environment({"QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=client"});
    const std::string launcher = session.Program(environment);
    for (const char* token : {"launch-token-1", "launch-token-2"}) {
        const std::size_t logBefore = session.ProgramLog().size();
        auto launch = environment;
        launch.push_back(std::string("XDG_ACTIVATION_TOKEN=") + token);
        ChildProcess program(
            ChildSpec{{launcher, "https://example.org/source"}, launch, {}, std::nullopt});
        ASSERT_TRUE(session.WaitForWindow(true)) << session.ProgramLog();
        ASSERT_TRUE(session.Keys({"Escape"}));
        ASSERT_TRUE(program.WaitUntil(ChildProcess::Clock::now() + SwayPatience))
            << session.ProgramLog();
        const auto tokens = ActivationTokens(session.ProgramLog().substr(logBefore));
        ASSERT_FALSE(tokens.empty()) << session.ProgramLog();
        EXPECT_EQ(tokens.front(), token) << session.ProgramLog();
    }
}

} // namespace
} // namespace quorvel::test
