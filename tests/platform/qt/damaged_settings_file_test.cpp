// A settings file that does not read as settings is moved aside once, what could be read is
// kept, and from then on every write is stored.
#include "platform/qt/qsettings_store.h"
#include "tests/support/temp_folder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The "Quorvel.conf.damaged-*" names beside the file.
std::vector<fs::path> Aside(const std::string& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("Quorvel.conf.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// What QSettings itself reads from the file: the program's files stay its format.
Values AsQSettingsReadsIt(const std::string& file) {
    const QSettings settings(Q(file), QSettings::IniFormat);
    Values values;
    for (const QString& key : settings.allKeys()) {
        values[key.toStdString()] = settings.value(key).toString().toStdString();
    }
    EXPECT_EQ(settings.status(), QSettings::NoError);
    return values;
}

struct DamagedCase {
    const char* label;
    std::function<void(const std::string&)> make;
    Values kept; // "Settings/<key>" -> text
    friend void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.label; }
};

void Write(const std::string& text, const std::string& file) {
    test::WriteFileBytes(file, text);
}

class DamagedSettingsFileTest : public testing::TestWithParam<DamagedCase> {
protected:
    test::TempFolder folder_;
    std::string file_ = folder_.path() + "/Quorvel.conf";
};

TEST_P(DamagedSettingsFileTest, KeepsWhatReadsMovesTheFileAsideAndStoresAgain) {
    GetParam().make(file_);
    struct stat before {};
    ASSERT_EQ(::lstat(file_.c_str(), &before), 0);
    const std::string bytesBefore = S_ISREG(before.st_mode) ? test::ReadFileBytes(file_) : "";
    {
        QSettingsStore store(Q(file_), QStringLiteral("Settings"));
        for (const auto& [key, value] : GetParam().kept) {
            if (key.starts_with("Settings/")) {
                EXPECT_EQ(store.Read(key.substr(std::string("Settings/").size())), value) << key;
            }
        }
        // The new file holds exactly what was kept, in QSettings' own form.
        ASSERT_TRUE(fs::is_regular_file(file_));
        EXPECT_EQ(AsQSettingsReadsIt(file_), GetParam().kept);
        store.Write("Note", "typed in this run");
    }
    QSettingsStore again(Q(file_), QStringLiteral("Settings"));
    EXPECT_EQ(again.Read("Note"), "typed in this run");

    // The damaged one lies beside it, once, as it was: same kind, same bytes.
    const std::vector<fs::path> aside = Aside(folder_.path());
    ASSERT_EQ(aside.size(), 1U);
    struct stat moved {};
    ASSERT_EQ(::lstat(aside[0].c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(moved.st_ino, before.st_ino);
    if (S_ISREG(before.st_mode)) {
        EXPECT_EQ(test::ReadFileBytes(aside[0].string()), bytesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsFileTest,
    testing::Values(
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
                        ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
                        Write("kept", f + "/inside");
                    },
                    {}},
        // A pipe with no writer would block an ordinary open for good.
        DamagedCase{"NamedPipe",
                    [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
                    {}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(DamagedSettingsFileTest, AnEarlierDamagedCopyIsNeverOverwritten) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    // Twice within the same second: the stamps are equal, the names must not be.
    for (const std::string note : {"first", "second"}) {
        test::WriteFileBytes(file, "[Settings]\nbad\nNote=" + note + "\n");
        QSettingsStore store(Q(file), QStringLiteral("Settings"));
        EXPECT_EQ(store.Read("Note"), note);
    }
    std::vector<std::string> contents;
    for (const fs::path& path : Aside(folder.path())) {
        contents.push_back(test::ReadFileBytes(path.string()));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"[Settings]\nbad\nNote=first\n",
                                                  "[Settings]\nbad\nNote=second\n"}));
}

TEST(DamagedSettingsFileTest, ASoundFileIsNotMovedAside) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    test::WriteFileBytes(file, "[Settings]\nPrefix=Caf\xe9-\nNote=fine\n");
    QSettingsStore store(Q(file), QStringLiteral("Settings"));
    EXPECT_EQ(store.Read("Note"), "fine");
    EXPECT_TRUE(Aside(folder.path()).empty());
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// The file is parsed in a temporary copy; without a temporary folder it must still read, and a
// sound file must never be taken for a damaged one.
TEST(DamagedSettingsFileTest, WithoutATemporaryFolderASoundFileStillReads) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    test::WriteFileBytes(file, "[Settings]\nPrefix=Web-\nNote=kept\n");
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(folder.path() + "/missing"));
    QSettingsStore store(Q(file), QStringLiteral("Settings"));
    store.Write("Sounds", "1");
    if (wasSet) {
        qputenv("TMPDIR", tmp);
    } else {
        qunsetenv("TMPDIR");
    }
    EXPECT_EQ(store.Read("Prefix"), "Web-");
    EXPECT_EQ(store.Read("Note"), "kept");
    EXPECT_TRUE(Aside(folder.path()).empty());
    EXPECT_EQ(
        AsQSettingsReadsIt(file),
        (Values{{"Settings/Prefix", "Web-"}, {"Settings/Note", "kept"}, {"Settings/Sounds", "1"}}));
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// Keys QSettings names oddly (a leading, trailing or doubled slash, an empty group, a key ending
// in an escaped blank) are kept as they were written: the new file reads as settings at once,
// so the next start moves nothing aside again.
TEST(DamagedSettingsFileTest, OddKeysAreKeptByteForByteAndTheNewFileReads) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    const std::string good = "[Settings]\n\\Note=lead\nN\\\\ote=double\n"
                             "abc\\ =1\nNote=keep\n[]\nk=v\n";
    test::WriteFileBytes(file, "bad\n" + good);
    {
        QSettingsStore store(Q(file), QStringLiteral("Settings"));
        EXPECT_EQ(store.Read("Note"), "keep");
    }
    EXPECT_EQ(test::ReadFileBytes(file), good);
    QSettingsStore again(Q(file), QStringLiteral("Settings"));
    again.Write("Sounds", "1");
    EXPECT_EQ(Aside(folder.path()).size(), 1U);
    EXPECT_EQ(test::ReadFileBytes(file),
              "[Settings]\n\\Note=lead\nN\\\\ote=double\nabc\\ =1\nNote=keep\n"
              "Sounds=1\n[]\nk=v\n");
}

} // namespace
} // namespace quorvel
