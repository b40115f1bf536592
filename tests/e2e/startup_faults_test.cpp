// Start-up over a damaged settings file, values the program never writes, a bad skin file and
// an instance killed or still running: the program starts, works, and damages nothing.
#include "tests/e2e/quorvel_test.h"
#include "tests/support/signal_state.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

// The user whom a mode of 000 stops: root reads any file whatever its mode.
constexpr uid_t Nobody = 65534;

std::string Garbage() {
    std::string bytes = "\xff\xfe[Sett\x01ngs\n=====\n[[[\n\\\\\\x\n\"unclosed\n";
    for (int i = 1; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    return bytes;
}

// --- The settings file itself ---

struct SettingsFileCase {
    const char* name;
    std::function<void(QuorvelSession&)> make;
    std::function<void(QuorvelSession&)> checkAfter;
    bool asOtherUser = false;
    bool unparsable = false; // not settings: moved aside as it was, a fresh file in its place
};

// The names beside the settings file that a damaged one was moved to.
std::vector<std::string> DamagedCopies(QuorvelSession& s) {
    std::vector<std::string> copies;
    for (const std::string& name : FolderNames(s.configFolder())) {
        if (name.starts_with("Quorvel.conf.damaged-")) {
            copies.push_back(s.configFolder() + "/" + name);
        }
    }
    return copies;
}

void PrintTo(const SettingsFileCase& c, std::ostream* out) {
    *out << c.name;
}

const SettingsFileCase SettingsFiles[] = {
    {"Garbage", [](QuorvelSession& s) { WriteBytes(s.settingsFile(), Garbage()); },
     [](QuorvelSession&) {}, false, true},
    // One byte that is not UTF-8, as an editor in another code page leaves it: the file still
    // parses (the byte reads as a replacement character), and the note it holds survives the
    // exit's write.
    {"OneByteNotUtf8",
     [](QuorvelSession& s) {
         WriteBytes(s.settingsFile(), "[Settings]\nPrefix=Caf\xe9-\nNote=a note worth keeping\n");
     },
     [](QuorvelSession& s) {
         EXPECT_EQ(s.StoredValue("Note"), "a note worth keeping");
     }},
    // A note the run never touched is not written: missing reads as the empty note.
    {"Empty", [](QuorvelSession& s) { WriteBytes(s.settingsFile(), ""); },
     [](QuorvelSession& s) {
         EXPECT_EQ(s.StoredValue("Note").value_or(""), "");
     }},
    {"Directory",
     [](QuorvelSession& s) {
         fs::create_directory(s.settingsFile());
         WriteBytes(s.settingsFile() + "/inside", "kept");
     },
     [](QuorvelSession& s) {
         const std::vector<std::string> copies = DamagedCopies(s);
         ASSERT_EQ(copies.size(), 1U);
         EXPECT_TRUE(fs::is_directory(copies[0]));
         EXPECT_EQ(ReadBytes(copies[0] + "/inside"), "kept");
         EXPECT_TRUE(fs::is_regular_file(s.settingsFile()));
     }},
    // A pipe with no writer: an ordinary open would block the start for good.
    {"NamedPipe", [](QuorvelSession& s) { ASSERT_EQ(::mkfifo(s.settingsFile().c_str(), 0600), 0); },
     [](QuorvelSession& s) {
         const std::vector<std::string> copies = DamagedCopies(s);
         ASSERT_EQ(copies.size(), 1U);
         EXPECT_TRUE(fs::is_fifo(copies[0]));
         EXPECT_TRUE(fs::is_regular_file(s.settingsFile()));
     }},
    // A sparse file claiming 64 GiB: reading it whole ended every start before any window.
    {"FarPastTheBound",
     [](QuorvelSession& s) {
         WriteBytes(s.settingsFile(), "[Settings]\nNote=old\n");
         fs::resize_file(s.settingsFile(), std::uintmax_t{64} << 30);
     },
     [](QuorvelSession& s) {
         const std::vector<std::string> copies = DamagedCopies(s);
         ASSERT_EQ(copies.size(), 1U);
         EXPECT_EQ(fs::file_size(copies[0]), std::uintmax_t{64} << 30);
         EXPECT_LT(fs::file_size(s.settingsFile()), 4096U);
     }},
    {"Unreadable",
     [](QuorvelSession& s) {
         WriteBytes(s.settingsFile(), "[Settings]\nPrefix=Secret-\nNote=old note\n");
         ::chmod(s.settingsFile().c_str(), 0);
     },
     [](QuorvelSession& s) {
         struct stat info {};
         ASSERT_EQ(::stat(s.settingsFile().c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0U);
         // Read back as its owner may: only root reads a file of mode 0 as it is.
         ASSERT_EQ(::chmod(s.settingsFile().c_str(), 0600), 0);
         EXPECT_EQ(ReadBytes(s.settingsFile()), "[Settings]\nPrefix=Secret-\nNote=old note\n");
     },
     true},
};

class SettingsFileTest : public QuorvelTest,
                         public ::testing::WithParamInterface<SettingsFileCase> {};

TEST_P(SettingsFileTest, StartsWithTheDefaultsAndEndsOnEsc) {
    const SettingsFileCase& c = GetParam();
    c.make(session_);
    const std::string before = fs::is_regular_file(session_.settingsFile()) &&
                                       fs::file_size(session_.settingsFile()) < (1U << 20)
                                   ? ReadBytes(session_.settingsFile())
                                   : std::string();
    std::optional<uid_t> user;
    if (c.asOtherUser && ::geteuid() == 0) {
        session_.GiveTo(Nobody);
        user = Nobody;
    }
    ASSERT_NO_FATAL_FAILURE(Start({}, {}, user));
    if (user) {
        const std::string status =
            ReadBytes("/proc/" + std::to_string(program_->pid()) + "/status");
        ASSERT_NE(status.find("\nUid:\t" + std::to_string(*user) + "\t"), std::string::npos)
            << "not running as the other user";
    }
    // No save here: with the folder unknown it would go to the program's own folder.
    session_.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    if (c.asOtherUser && ::geteuid() == 0) {
        session_.GiveTo(0);
    }
    c.checkAfter(session_);
    if (c.unparsable) {
        const std::vector<std::string> copies = DamagedCopies(session_);
        ASSERT_EQ(copies.size(), 1U) << "a file that could not be parsed is moved aside once";
        EXPECT_EQ(ReadBytes(copies[0]), before) << "and kept as it was";
        EXPECT_TRUE(fs::is_regular_file(session_.settingsFile()));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFileTest, ::testing::ValuesIn(SettingsFiles),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// One line that does not read as settings: the values around it and the note typed in this run
// are kept, and the run says once what it did with the file.
TEST_F(QuorvelTest, ADamagedLineLosesNeitherTheStoredValuesNorTheNoteTyped) {
    const std::string damaged =
        "[Settings]\nPathSave=" + session_.saveFolder() + "\nPrefix=Kept-\nnot a setting\n";
    WriteBytes(session_.settingsFile(), damaged);
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeNote("typed note");
    session_.ClickAt(window_, CloseMark);
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());

    EXPECT_EQ(session_.StoredValue("Note"), "typed note");
    EXPECT_EQ(session_.StoredValue("Prefix"), "Kept-");
    EXPECT_EQ(session_.StoredValue("PathSave"), session_.saveFolder());
    const std::vector<std::string> copies = DamagedCopies(session_);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(ReadBytes(copies[0]), damaged);
    const std::string log = session_.ProgramLog();
    const std::string said = "could not be read as settings";
    ASSERT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << log;
}

// The settings file edited by another program while this one runs: the note stored at the exit
// goes in beside the edit, which is not reverted.
TEST_F(QuorvelTest, AnEditMadeWhileRunningIsKeptWhenTheNoteIsStored) {
    WriteBytes(session_.settingsFile(),
               "[Settings]\nPathSave=" + session_.saveFolder() + "\nPrefix=Mine-\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string file = session_.settingsFile();
    ASSERT_EQ(std::system(("sed -i 's/^Prefix=Mine-$/Prefix=Edited-/' '" + file +
                           "' && printf '[Newer]\\nkey=kept\\n' >> '" + file + "'")
                              .c_str()),
              0);
    TypeNote("typed note");
    session_.ClickAt(window_, CloseMark);
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());

    EXPECT_EQ(ReadBytes(file), "[Settings]\nPathSave=" + session_.saveFolder() +
                                   "\nPrefix=Edited-\nNote=typed note\n[Newer]\nkey=kept\n");
    EXPECT_TRUE(DamagedCopies(session_).empty());
}

// --- Values the program never writes ---

struct StoredValueCase {
    const char* key;
    const char* stored;
    const char* storedAfter; // what the file holds once the run is over
    int alpha;               // the window's opacity, 255 when not layered
};

void PrintTo(const StoredValueCase& c, std::ostream* out) {
    *out << c.key << "=\"" << c.stored << "\"";
}

const StoredValueCase StoredValues[] = {
    {"Transp", "7", "32", 32},         // below the range: the bar's end, written back
    {"Transp", "abc", "abc", 255},     // not a number: left alone
    {"Transp", "99999", "99999", 255}, // above the range: opaque, the design state, so no write
    {"Sounds", "5", "5", 255},         // counts as off: the box stays unchecked, no write
};

class StoredValueTest : public QuorvelTest,
                        public ::testing::WithParamInterface<StoredValueCase> {};

TEST_P(StoredValueTest, IsBroughtIntoRangeAndTheSaveStillWorks) {
    const StoredValueCase& c = GetParam();
    session_.WriteSettings({{c.key, c.stored}});
    ASSERT_NO_FATAL_FAILURE(Start());

    const long long opacity = session_.x().Opacity(window_);
    if (c.alpha == 255) {
        EXPECT_TRUE(opacity == -1 || opacity == 0xffffffffLL) << opacity;
    } else {
        ASSERT_NE(opacity, -1) << "the window is not layered";
        EXPECT_EQ((opacity * 255 + 0x7fffffffLL) / 0xffffffffLL, c.alpha);
    }
    session_.TypeName("works");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_TRUE(fs::exists(session_.saveFolder() + "works.txt"));
    EXPECT_EQ(session_.StoredValue(c.key), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, StoredValueTest, ::testing::ValuesIn(StoredValues),
                         [](const auto& test_info) {
                             std::string name = std::string(test_info.param.key) + "_";
                             for (const char* p = test_info.param.stored; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// --- The skin file beside the settings ---

struct SkinCase {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const SkinCase& c, std::ostream* out) {
    *out << c.name;
}

const SkinCase Skins[] = {
    {"Truncated",
     [] {
         // A JPEG, as the skin file's name says it is.
         const std::string skin = ReadBytes(QUORVEL_SOURCE_DIR "/resources/about/about.jpg");
         return skin.substr(0, skin.size() / 3);
     }},
    {"NotAPicture",
     [] {
         return std::string("this is not a picture\n");
     }},
    {"Empty",
     [] {
         return std::string();
     }},
};

class SkinTest : public QuorvelTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinTest, KeepsWorkingAndLeavesTheFileAlone) {
    const std::string bytes = GetParam().bytes();
    ASSERT_FALSE(GetParam().name == std::string("Truncated") && bytes.size() < 100);
    const std::string skinFile = session_.configFolder() + "/Quorvel_skin.jpg";
    WriteBytes(skinFile, bytes);
    session_.WriteSettings();
    ASSERT_NO_FATAL_FAILURE(ExpectStartsAndSaves("skinned"));
    EXPECT_TRUE(ReadBytes(skinFile) == bytes);
}

INSTANTIATE_TEST_SUITE_P(BadSkin, SkinTest, ::testing::ValuesIn(Skins),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// --- Instances ---

TEST_F(QuorvelTest, AStartAfterAnInstanceWasKilledRunsAndSaves) {
    session_.WriteSettings();
    ASSERT_NO_FATAL_FAILURE(Start());
    program_->Kill(SIGKILL);
    const auto killed = session_.WaitForEnd(*program_, window_);
    ASSERT_TRUE(killed.has_value());
    ASSERT_FALSE(killed->exited);

    ASSERT_NO_FATAL_FAILURE(Start());
    session_.TypeName("after-kill");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_TRUE(fs::exists(session_.saveFolder() + "after-kill.txt"));
}

TEST_F(QuorvelTest, ASecondStartEndsAtOnceAndLeavesTheFirstAlone) {
    session_.WriteSettings({{"Prefix", "First-"}});
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string settingsBefore = ReadBytes(session_.settingsFile());

    auto second = session_.Launch({"second"});
    const auto end = second->WaitUntil(Clock::now() + Patience);
    ASSERT_TRUE(end.has_value()) << "the second instance did not end";
    EXPECT_TRUE(end->exited);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(program_->Running());
    EXPECT_EQ(ReadBytes(session_.settingsFile()), settingsBefore);

    session_.TypeName("first");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_TRUE(fs::exists(session_.saveFolder() + "first.txt"));
}

// Shutdown and logout send SIGTERM, a closed terminal SIGHUP: the run ends as the close command
// ends it, with the note typed in this run kept.
class TerminationTest : public QuorvelTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationTest, EndsTheRunKeepingTheNote) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeNote("typed before the shutdown");
    program_->Kill(GetParam());
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(session_.StoredValue("Note"), "typed before the shutdown");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& test_info) {
                             return std::string(test_info.param == SIGTERM  ? "SIGTERM"
                                                : test_info.param == SIGHUP ? "SIGHUP"
                                                                            : "SIGINT");
                         });

// Started through nohup, the program outlives its terminal and still saves.
TEST_F(QuorvelTest, SighupIgnoredAtStartStaysIgnored) {
    session_.WriteSettings();
    {
        const test::ScopedIgnoredSignal nohup(SIGHUP);
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    EXPECT_TRUE(test::SignalInMask(program_->pid(), "SigIgn", SIGHUP));
    program_->Kill(SIGHUP);
    session_.TypeName("after-hangup");
    session_.Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_TRUE(fs::exists(session_.saveFolder() + "after-hangup.txt"));
}

} // namespace
} // namespace quorvel::e2e
