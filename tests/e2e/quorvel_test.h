#pragma once

#include "tests/e2e/quorvel_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvel::e2e {

// The name box, for a click that gives it the focus back.
inline constexpr Place NameBox{60, 29};

// A test with a desktop of its own and one running program at a time.
class QuorvelTest : public ::testing::Test {
protected:
    // Starts the program and waits for its window with the focus in the name box.
    void Start(const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& extraEnvironment = {},
               std::optional<uid_t> user = std::nullopt) {
        program_ = session_.Launch(arguments, extraEnvironment, user);
        window_ = session_.WaitForWindow();
        ASSERT_NE(window_, 0U) << "no window; the program's output:\n" << session_.ProgramLog();
    }

    // The program ended by itself with exit code 0.
    void ExpectEndsCleanly() {
        const auto end = session_.WaitForEnd(*program_, window_);
        ASSERT_TRUE(end.has_value()) << "the program did not end";
        EXPECT_TRUE(end->exited) << "ended by signal " << end->code << "; output:\n"
                                 << session_.ProgramLog();
        EXPECT_EQ(end->code, 0) << session_.ProgramLog();
    }

    // Opens the note pad, types `note`, folds the window and gives the name box the focus back.
    void TypeNote(const std::string& note) {
        session_.ClickAt(window_, Chevron);
        session_.Type(note);
        session_.ClickAt(window_, Chevron);
        session_.ClickAt(window_, NameBox);
    }

    QuorvelSession session_;
    std::unique_ptr<ChildProcess> program_;
    std::uint32_t window_ = 0;
};

} // namespace quorvel::e2e
