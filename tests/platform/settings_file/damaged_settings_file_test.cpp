// A settings file that does not read as settings is moved aside once, what could be read is
// kept, and from then on every write is stored.
#include "platform/settings_file/ini_values.h"
#include "platform/settings_file/settings_file_store.h"
#include "tests/platform/settings_file/settings_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

struct DamagedCase {
    const char* label;
    std::function<void(const std::string&)> make;
    Values kept; // "Settings/<key>" -> text
};

void Write(const std::string& text, const std::string& file) {
    test::WriteBytes(file, text);
}

class DamagedSettingsFileTest : public testing::TestWithParam<DamagedCase> {
protected:
    test::SettingsTempFolder folder_;
    test::StillClock clock_;
    test::Warnings warnings_;
    std::string file_ = folder_.In("Quorvel.conf");
};

TEST_P(DamagedSettingsFileTest, KeepsWhatReadsMovesTheFileAsideAndStoresAgain) {
    GetParam().make(file_);
    const bool wasFile = fs::is_regular_file(test::PathOf(file_));
    const std::string bytesBefore = wasFile ? test::ReadBytes(file_) : "";
#ifndef _WIN32
    struct stat before {};
    ASSERT_EQ(::lstat(file_.c_str(), &before), 0);
#endif
    {
        SettingsFileStore store(file_, "Settings", clock_, warnings_.Sink());
        for (const auto& [key, value] : GetParam().kept) {
            if (key.starts_with("Settings/")) {
                EXPECT_EQ(store.Read(key.substr(std::string("Settings/").size())), value) << key;
            }
        }
        // The new file holds exactly what was kept, and reads as settings.
        ASSERT_TRUE(fs::is_regular_file(test::PathOf(file_)));
        const IniValues now = ParseIniText(test::ReadBytes(file_));
        EXPECT_FALSE(now.damaged);
        EXPECT_EQ(now.values, GetParam().kept);
        store.Write("Note", "typed in this run");
    }
    EXPECT_TRUE(warnings_.Any("moved it to"));
    SettingsFileStore again(file_, "Settings", clock_, {});
    EXPECT_EQ(again.Read("Note"), "typed in this run");

    // The damaged one lies beside it, once, as it was: same kind, same bytes.
    const std::vector<std::string> aside =
        test::NamesStartingWith(folder_.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(aside[0], file_ + ".damaged-02.01.2027-11.12.13");
    EXPECT_EQ(fs::is_regular_file(test::PathOf(aside[0])), wasFile);
    if (wasFile) {
        EXPECT_EQ(test::ReadBytes(aside[0]), bytesBefore);
    }
#ifndef _WIN32
    struct stat moved {};
    ASSERT_EQ(::lstat(aside[0].c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(moved.st_ino, before.st_ino);
#endif
}

std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases = {
        DamagedCase{"LineWithoutEquals",
                    [](const std::string& f) {
                        Write("[Settings]\nPrefix=Good-\nbadline\nNote=keep\n", f);
                    },
                    {{"Settings/Prefix", "Good-"}, {"Settings/Note", "keep"}}},
        // QSettings alone files the lines after it under a group "unclosed".
        DamagedCase{"UnclosedSection",
                    [](const std::string& f) {
                        Write("[Settings]\nPrefix=Good-\n[unclosed\nNote=keep\n", f);
                    },
                    {{"Settings/Prefix", "Good-"}, {"Settings/Note", "keep"}}},
        // A quote QSettings would read on into the next lines, in a file that is damaged anyway.
        DamagedCase{
            "UnclosedQuote",
            [](const std::string& f) {
                Write("[Settings]\nbad\nPrefix=Good-\nTransp=\"12\nNote=keep\nSounds=1\n", f);
            },
            {{"Settings/Prefix", "Good-"}, {"Settings/Note", "keep"}, {"Settings/Sounds", "1"}}},
        DamagedCase{
            "TrailingBackslashJoinsNoLine",
            [](const std::string& f) { Write("[Settings]\n[[[\nPrefix=abc\\\nNote=keep\n", f); },
            {{"Settings/Note", "keep"}}},
        // The escapes QSettings writes are read as QSettings reads them.
        DamagedCase{"EscapedValuesBesideABadLine",
                    [](const std::string& f) {
                        Write("[Settings]\r\nNote=\"a\\r\\nb, \\\"c\\\" \\\\ \\x1 \"\r\n"
                              "badline\r\nPrefix=\" \xd0\x96-\"\r\nPathSave=@@x/\r\n",
                              f);
                    },
                    {{"Settings/Note", "a\r\nb, \"c\" \\ \x01 "},
                     {"Settings/Prefix", " \xd0\x96-"},
                     {"Settings/PathSave", "@x/"}}},
        // QSettings takes no "#" line for a comment: the quote in it would swallow the rest.
        DamagedCase{
            "HashLineWithAQuote",
            [](const std::string& f) { Write("[Settings]\n#\"x\nPrefix=Good-\nNote=keep\n", f); },
            {{"Settings/Prefix", "Good-"}, {"Settings/Note", "keep"}}},
        // QSettings ends a line at a lone CR too.
        DamagedCase{
            "LoneCarriageReturn",
            [](const std::string& f) { Write("[Settings]\nbad\nok=1\r[unclosed\nNote=keep\n", f); },
            {{"Settings/ok", "1"}, {"Settings/Note", "keep"}}},
        // A quote in a section line runs on past its "]".
        DamagedCase{"QuoteInASectionLine",
                    [](const std::string& f) {
                        Write("[Settings]\nbad\nPrefix=Good-\n[O\"x]\n[Settings]\nNote=keep\n", f);
                    },
                    {{"Settings/Prefix", "Good-"}, {"Settings/Note", "keep"}}},
        // QSettings alone reads this as sound, and drops b and c.
        DamagedCase{"QuoteInASectionLineOfASoundFile",
                    [](const std::string& f) { Write("[S]\na=1\n[X\"y]\nb=2\n[T]\nc=3\n", f); },
                    {{"S/a", "1"}, {"S/b", "2"}, {"T/c", "3"}}},
        // QSettings skips a byte order mark only at the start of the file (and in a key name).
        DamagedCase{"ByteOrderMarkAfterADroppedLine",
                    [](const std::string& f) { Write("bad\n\xef\xbb\xbf[k=1\nNote=keep\n", f); },
                    {{"[k", "1"}, {"Note", "keep"}}},
        DamagedCase{
            "Garbage",
            [](const std::string& f) {
                Write(std::string("\xff\xfe[Sett\x01ngs\n=====\n[[[\n\"unclosed\nNote=x\n", 39), f);
            },
            // Only the last line reads, outside any group.
            {{"Note", "x"}}},
        DamagedCase{"Directory",
                    [](const std::string& f) {
                        ASSERT_TRUE(fs::create_directory(test::PathOf(f)));
                        Write("kept", f + "/inside");
                    },
                    {}}};
#ifndef _WIN32
    // A pipe with no writer would block an ordinary open for good.
    cases.push_back(DamagedCase{
        "NamedPipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, {}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsFileTest, testing::ValuesIn(DamagedCases()),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(DamagedSettingsFileTest, AnEarlierDamagedCopyIsNeverOverwritten) {
    test::SettingsTempFolder folder;
    test::StillClock clock; // the same stamp twice: the names must still differ
    const std::string file = folder.In("Quorvel.conf");
    for (const std::string note : {"first", "second"}) {
        test::WriteBytes(file, "[Settings]\nbad\nNote=" + note + "\n");
        SettingsFileStore store(file, "Settings", clock, {});
        EXPECT_EQ(store.Read("Note"), note);
    }
    std::vector<std::string> contents;
    for (const std::string& path :
         test::NamesStartingWith(folder.path(), "Quorvel.conf.damaged-")) {
        contents.push_back(test::ReadBytes(path));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"[Settings]\nbad\nNote=first\n",
                                                  "[Settings]\nbad\nNote=second\n"}));
}

TEST(DamagedSettingsFileTest, ASoundFileIsNotMovedAside) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    test::WriteBytes(file, "[Settings]\nPrefix=Caf\xe9-\nNote=fine\n");
    SettingsFileStore store(file, "Settings", clock, {});
    EXPECT_EQ(store.Read("Note"), "fine");
    EXPECT_EQ(store.Read("Prefix"), "Caf\xef\xbf\xbd-");
    EXPECT_TRUE(test::NamesStartingWith(folder.path(), "Quorvel.conf.damaged-").empty());
}

// As Windows' Notepad saves a file: a byte order mark, then the section line. Qt 6.4 took such a
// file for damaged and moved it aside at every such edit; it reads as it is, and keeps its mark.
TEST(DamagedSettingsFileTest, AFileStartingWithAByteOrderMarkReadsAsItIs) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    test::WriteBytes(file, "\xef\xbb\xbf[Settings]\r\nPrefix=Web-\r\n");
    SettingsFileStore store(file, "Settings", clock, {});
    EXPECT_EQ(store.Read("Prefix"), "Web-");
    store.Write("Sounds", "1");
    EXPECT_EQ(test::ReadBytes(file), "\xef\xbb\xbf[Settings]\r\nPrefix=Web-\r\nSounds=1\r\n");
    EXPECT_TRUE(test::NamesStartingWith(folder.path(), "Quorvel.conf.damaged-").empty());
}

// Keys QSettings names oddly (a leading, trailing or doubled slash, an empty group, a key ending
// in an escaped blank) are kept as they were written: the new file reads as settings at once,
// so the next start moves nothing aside again.
TEST(DamagedSettingsFileTest, OddKeysAreKeptByteForByteAndTheNewFileReads) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    const std::string good = "[Settings]\n\\Note=lead\nN\\\\ote=double\n"
                             "abc\\ =1\nNote=keep\n[]\nk=v\n";
    test::WriteBytes(file, "bad\n" + good);
    {
        SettingsFileStore store(file, "Settings", clock, {});
        EXPECT_EQ(store.Read("Note"), "keep");
    }
    EXPECT_EQ(test::ReadBytes(file), good);
    SettingsFileStore again(file, "Settings", clock, {});
    again.Write("Sounds", "1");
    EXPECT_EQ(test::NamesStartingWith(folder.path(), "Quorvel.conf.damaged-").size(), 1U);
    EXPECT_EQ(test::ReadBytes(file),
              "[Settings]\n\\Note=lead\nN\\\\ote=double\nabc\\ =1\nNote=keep\n"
              "Sounds=1\n[]\nk=v\n");
}

} // namespace
} // namespace quorvel
