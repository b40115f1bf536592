#pragma once

#include "tests/e2e/quorvel_session.h"
#include "tests/support/clipboard_owner_process.h"

#include <gtest/gtest.h>

#include <filesystem>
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

    // Starts the program, names the file `name` and saves with Enter: the run ends cleanly
    // with `name`.txt in the save folder.
    void ExpectStartsAndSaves(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(Start());
        session_.TypeName(name);
        session_.Key("Return");
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        EXPECT_TRUE(std::filesystem::exists(session_.saveFolder() + name + ".txt"));
    }

    // A CLIPBOARD owner holding `bytes`, run with `ownerArguments` ("--mode=text", ...).
    std::unique_ptr<test::ClipboardOwnerProcess>
    HoldClipboard(const std::string& bytes, std::vector<std::string> ownerArguments) {
        const std::string clipFile = session_.root() + "/clip.bin";
        WriteBytes(clipFile, bytes);
        ownerArguments.push_back("--bytes-file=" + clipFile);
        return std::make_unique<test::ClipboardOwnerProcess>(ownerArguments);
    }

    // The save just asked for beeped once and left the window open: Escape ends the run, and
    // the save folder stays empty.
    void ExpectBeepAndNothingSaved() {
        EXPECT_TRUE(session_.x().WaitForBells(1, Clock::now() + Patience)) << "no beep";
        EXPECT_TRUE(program_->Running());
        session_.Key("Escape");
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        EXPECT_EQ(session_.x().Bells(), 1);
        EXPECT_EQ(FolderNames(session_.saveFolder()), std::vector<std::string>{});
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
