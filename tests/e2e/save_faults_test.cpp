// Saves that fail on the real disk: the program beeps where the failure is a missing path, stays
// open, damages nothing already there, and still ends on Esc with the note stored.
#include "tests/e2e/quorvel_test.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char ClipText[] = "clip text";
constexpr char KeptBytes[] = "already here\r\n";
constexpr char Note[] = "note typed before the save";

struct SaveFaultCase {
    const char* name;
    std::string typedName;                            // put into the name box before the save
    std::string clipboard;                            // the clipboard's text at start
    int folderClicks = 0;                             // clicks on the folder option
    std::function<void(QuorvelSession&)> beforeStart; // lays out the save folder
    std::function<void(QuorvelSession&)> beforeSave;  // the fault, made while the window is open
    int beeps = 0;                                    // 1 for a missing path, 0 otherwise
    std::function<void(QuorvelSession&)> checkAfter;  // what the completed steps left
};

void PrintTo(const SaveFaultCase& c, std::ostream* out) {
    *out << c.name;
}

std::string At(QuorvelSession& session, const std::string& relative) {
    return session.saveFolder() + relative;
}

const SaveFaultCase SaveFaults[] = {
    {"FolderRemovedWhileOpen", "gone", ClipText, 0,
     [](QuorvelSession& s) {
         fs::create_directory(At(s, "sub"));
         s.WriteSettings({{"PathSave", At(s, "sub/")}});
     },
     [](QuorvelSession& s) { fs::remove_all(At(s, "sub")); }, 1,
     [](QuorvelSession& s) {
         EXPECT_FALSE(fs::exists(At(s, "sub"))) << "made again";
     }},
    {"DiskFull", "full", ClipText, 0, nullptr,
     [](QuorvelSession& s) { fs::create_symlink("/dev/full", At(s, "full.txt")); }, 0,
     [](QuorvelSession& s) {
         ASSERT_TRUE(fs::is_symlink(At(s, "full.txt")));
         EXPECT_EQ(fs::read_symlink(At(s, "full.txt")), "/dev/full");
     }},
    // The paste is not filtered, so the name can hold a separator the typing could not.
    {"SeparatorIntoMissingFolder", "", "nowhere/x", 0, nullptr, nullptr, 1,
     [](QuorvelSession& s) {
         EXPECT_FALSE(fs::exists(At(s, "nowhere")));
     }},
    // Pasted, "../x" would have filed the record beside the save folder: a bad file name.
    {"SeparatorLeavingTheFolder", "", "../escaped", 0, nullptr, nullptr, 1,
     [](QuorvelSession& s) {
         EXPECT_FALSE(fs::exists(At(s, "../escaped.txt")));
         EXPECT_FALSE(fs::exists(At(s, "../escaped")));
     }},
    {"OwnFolderOntoExistingFolder", "taken", ClipText, 1,
     [](QuorvelSession& s) {
         fs::create_directory(At(s, "taken"));
         WriteBytes(At(s, "taken/inside.txt"), KeptBytes);
         WriteBytes(At(s, "taken.txt"), "older record\r\n");
     },
     nullptr, 0,
     [](QuorvelSession& s) {
         // The record is appended before the folder step fails; the file is not moved.
         EXPECT_EQ(ReadBytes(At(s, "taken.txt")),
                   std::string("older record\r\n") + ClipText + "\r\n");
         EXPECT_EQ(ReadBytes(At(s, "taken/inside.txt")), KeptBytes);
         EXPECT_EQ(FolderNames(At(s, "taken")), std::vector<std::string>{"inside.txt"});
     }},
    // A named pipe where the text file goes used to freeze the window on Enter, Esc and all.
    {"PipeInPlaceOfTheFile", "piped", ClipText, 0, nullptr,
     [](QuorvelSession& s) { ASSERT_EQ(::mkfifo(At(s, "piped.txt").c_str(), 0600), 0); }, 1,
     [](QuorvelSession& s) {
         EXPECT_TRUE(fs::is_fifo(At(s, "piped.txt")));
     }},
    {"FolderOnlyOntoExistingFolder", "taken", ClipText, 2,
     [](QuorvelSession& s) {
         fs::create_directory(At(s, "taken"));
         WriteBytes(At(s, "taken/inside.txt"), KeptBytes);
     },
     nullptr, 0,
     [](QuorvelSession& s) {
         EXPECT_FALSE(fs::exists(At(s, "taken.txt")));
         EXPECT_EQ(ReadBytes(At(s, "taken/inside.txt")), KeptBytes);
         EXPECT_EQ(FolderNames(At(s, "taken")), std::vector<std::string>{"inside.txt"});
     }},
};

class SaveFaultTest : public QuorvelTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(SaveFaultTest, BeepsWhereTheRulesSayStaysOpenAndEscStillStoresTheNote) {
    const SaveFaultCase& c = GetParam();
    session_.WriteSettings({{"Prefix", "Fixed-"}});
    WriteBytes(session_.saveFolder() + "keep.txt", KeptBytes);
    if (c.beforeStart) {
        c.beforeStart(session_);
    }
    const auto owner = HoldClipboard(c.clipboard, {"--mode=text"});
    ASSERT_NO_FATAL_FAILURE(Start());

    TypeNote(Note);
    for (int i = 0; i < c.folderClicks; ++i) {
        session_.ClickAt(window_, FolderOption);
    }
    session_.ClickAt(window_, NameBox);
    if (c.typedName.empty()) {
        session_.Key("ctrl+a");
        session_.Key("ctrl+v");
    } else {
        session_.TypeName(c.typedName);
    }
    if (c.beforeSave) {
        c.beforeSave(session_);
    }
    session_.Key("Return");

    if (c.beeps > 0) {
        EXPECT_TRUE(session_.x().WaitForBells(c.beeps, Clock::now() + Patience)) << "no beep";
    }
    EXPECT_TRUE(program_->Running()) << "the window closed on a failed save";
    session_.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());

    EXPECT_EQ(session_.x().Bells(), c.beeps);
    EXPECT_EQ(session_.StoredValue("Note"), Note);
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "keep.txt"), KeptBytes);
    // Every failed save says why on standard error, the path included.
    const std::string log = session_.ProgramLog();
    EXPECT_NE(log.find("the text was not saved"), std::string::npos) << log;
    EXPECT_NE(log.find(session_.saveFolder()), std::string::npos) << log;
    c.checkAfter(session_);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(SaveFaults),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
} // namespace quorvel::e2e
