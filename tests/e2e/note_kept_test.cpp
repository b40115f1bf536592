// The note typed in a run keeps its characters and outlives an X server that goes away under
// the program.
#include "tests/e2e/quorvel_test.h"

#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace quorvel::e2e {
namespace {

TEST_F(QuorvelTest, ANoteTypedBeforeTheServerDiesIsKept) {
    const std::string note = "typed before the server died";
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeNote(note);
    // The note is stored a moment after the last key, with the program still running.
    const auto deadline = Clock::now() + Patience;
    while (session_.StoredValue("Note") != note && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(program_->Running());

    session_.KillServer();
    EXPECT_TRUE(program_->WaitUntil(Clock::now() + Patience).has_value())
        << "the program outlived its display";
    EXPECT_EQ(session_.StoredValue("Note"), note);
}

// Characters a text box's plain text would change, in the note of a real run: a typed letter
// is all that changes in the stored note.
TEST_F(QuorvelTest, ANoteKeepsItsOwnCharactersThroughAnEdit) {
    const std::string note = "a\xC2\xA0"
                             "b\xE2\x80\xA8"
                             "c\rd\r\ne\xE2\x80\xA9"
                             "f\tg";
    // As QSettings writes it: escaped, in quotes.
    session_.WriteSettings({{"Note", "\"a\xC2\xA0"
                                     "b\xE2\x80\xA8"
                                     "c\\rd\\r\\ne\xE2\x80\xA9"
                                     "f\\tg\""}});
    ASSERT_EQ(session_.StoredValue("Note"), note);
    ASSERT_NO_FATAL_FAILURE(Start());
    session_.ClickAt(window_, Chevron);
    session_.Type("E");
    session_.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(session_.StoredValue("Note"), "E" + note);
}

// The window's height as the X server has it, through xdotool; nothing when it cannot tell.
std::optional<int> WindowHeight(QuorvelSession& session, std::uint32_t window) {
    const auto shell =
        test::RunForOutput({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)},
                           session.ProgramEnvironment(), std::chrono::seconds(10));
    const std::string key = "HEIGHT=";
    const std::size_t at = shell ? shell->find(key) : std::string::npos;
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(shell->substr(at + key.size()));
}

TEST_F(QuorvelTest, ANoteTypedTheMomentTheServerDiesIsKept) {
    const std::string note = "typed the moment the server died";
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::optional<int> folded = WindowHeight(session_, window_);
    ASSERT_TRUE(folded.has_value());
    session_.ClickAt(window_, Chevron);
    session_.Type(note);
    // The fold after the last key: once the server has the folded height, the program has
    // handled every key before it. The note waits for its delayed store then.
    session_.ClickAt(window_, Chevron);
    const auto deadline = Clock::now() + Patience;
    while (WindowHeight(session_, window_) != folded && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(WindowHeight(session_, window_), folded);
    const bool storedBefore = session_.StoredValue("Note") == note;

    session_.KillServer();
    ASSERT_TRUE(program_->WaitUntil(Clock::now() + Patience).has_value())
        << "the program outlived its display";
    EXPECT_EQ(session_.StoredValue("Note"), note) << session_.ProgramLog();
    if (storedBefore) {
        // A machine slow enough for the delayed store to come first shows nothing here.
        std::cerr << "note: the delayed store ran before the server died\n";
    }
}

} // namespace
} // namespace quorvel::e2e
