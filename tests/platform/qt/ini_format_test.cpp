// The store writes its file itself: QSettings must read every text back as it was written, and
// a file of the program's five settings must come out as QSettings would write it.
#include "platform/qt/qsettings_store.h"
#include "tests/support/temp_folder.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The size is passed explicitly because a text may hold a zero byte: the four-byte Nul case would
// shrink to "a" if it were converted as a C string.
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct TextCase {
    const char* label;
    std::string text;
    // GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
    // instead of a dump of the struct's bytes.
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.label; }
};

class IniTextTest : public testing::TestWithParam<TextCase> {};

// The same two keys are written in the same order through the store and through QSettings, each to
// its own file. Reading our file back shows that the text survives, and comparing the bytes also
// catches an escape that reads correctly but is spelled differently.
TEST_P(IniTextTest, QSettingsReadsBackTheTextAndWritesTheSameBytes) {
    test::TempFolder folder;
    const std::string ours = folder.path() + "/ours.conf";
    const std::string theirs = folder.path() + "/theirs.conf";
    {
        QSettingsStore store(Q(ours), QStringLiteral("Settings"));
        store.Write("Note", GetParam().text);
        store.Write("Prefix", "Text-");
    }
    {
        // The scope ends before the files are compared because QSettings holds changes in memory
        // and its destructor syncs them to disk.
        QSettings settings(Q(theirs), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/Note"), Q(GetParam().text));
        settings.setValue(QStringLiteral("Settings/Prefix"), QStringLiteral("Text-"));
    }
    const QSettings reader(Q(ours), QSettings::IniFormat);
    const QVariant value = reader.value(QStringLiteral("Settings/Note"));
    EXPECT_EQ(reader.status(), QSettings::NoError);
    // The type is checked as well as the text: an unquoted a,b would come back as a string list,
    // and an unescaped leading @ can make QSettings try to decode another type.
    EXPECT_EQ(value.typeId(), QMetaType::QString);
    EXPECT_EQ(value.toString().toUtf8().toStdString(), GetParam().text);
    EXPECT_EQ(test::ReadFileBytes(ours), test::ReadFileBytes(theirs));
}

// Some literals are split on purpose. "\x01" next to "a" in one literal would be read as the
// single escape \x01a, and "\0" next to "1b" as the octal escape \01. The length 4 keeps all of a,
// NUL, 1 and b, where the plain C string constructor would stop after the a. Labels become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniTextTest,
    testing::Values(TextCase{"Empty", ""}, TextCase{"Plain", "Text-"},
                    TextCase{"LeadingBlank", " lead"}, TextCase{"TrailingBlank", "trail "},
                    TextCase{"OneBlank", " "}, TextCase{"Comma", "a,b"},
                    TextCase{"Semicolon", ";a;b"}, TextCase{"Equals", "a=b"},
                    TextCase{"At", "@Variant(x)"}, TextCase{"AtAt", "@@"},
                    TextCase{"Quotes", "\"q\" \"\""}, TextCase{"Backslashes", "C:\\dir\\"},
                    TextCase{"CrLf", "one\r\ntwo\r\n"}, TextCase{"Tab", "a\tb\vc\fd\ae\bf"},
                    TextCase{"ControlThenHexDigit", "\x01"
                                                    "a\x1f"
                                                    "F9"},
                    TextCase{"Nul", std::string("a\0"
                                                "1b",
                                                4)},
                    TextCase{"Cyrillic", "Заметка — ёж"}, TextCase{"Emoji", "🙂 x"},
                    TextCase{"Brackets", "[Settings]\nPrefix=x"},
                    TextCase{"Hash", "#not a comment"}, TextCase{"Delete", "a\x7f"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(IniFormatTest, AWriteKeepsTheFilesOtherGroupsAndKeys) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    // QSettings gives the keys of [General] without a group, so top=1 is read as "top", and a
    // backslash in a key separates levels, so sub\key under [Other] is read as "Other/sub/key".
    test::WriteFileBytes(file, "[General]\ntop=1\n\n[Other]\nx=\"a, b\"\nsub\\key=2\n\n[Settings]\n"
                               "Prefix=Web-\nExtra=kept\n");
    {
        QSettingsStore store(Q(file), QStringLiteral("Settings"));
        EXPECT_EQ(store.Read("Prefix"), "Web-");
        store.Write("Sounds", "1");
    }
    const QSettings reader(Q(file), QSettings::IniFormat);
    EXPECT_EQ(reader.status(), QSettings::NoError);
    // The whole list is compared, so a key that is lost, added or moved to another group fails.
    // The order is by character code, which puts "top" after the capitalised groups.
    EXPECT_EQ(reader.allKeys(),
              (QStringList{QStringLiteral("Other/sub/key"), QStringLiteral("Other/x"),
                           QStringLiteral("Settings/Extra"), QStringLiteral("Settings/Prefix"),
                           QStringLiteral("Settings/Sounds"), QStringLiteral("top")}));
    EXPECT_EQ(reader.value(QStringLiteral("top")).toString(), QStringLiteral("1"));
    // The quotes have to survive the write: without them the comma would turn this value into a
    // list of two items.
    EXPECT_EQ(reader.value(QStringLiteral("Other/x")).toString(), QStringLiteral("a, b"));
    EXPECT_EQ(reader.value(QStringLiteral("Other/sub/key")).toString(), QStringLiteral("2"));
    EXPECT_EQ(reader.value(QStringLiteral("Settings/Sounds")).toString(), QStringLiteral("1"));
}

TEST(IniFormatTest, ALargeNoteIsOnDiskAsSoonAsAnotherValueIsWritten) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    const std::string note(3 * 1024 * 1024, 'n');
    QSettingsStore store(Q(file), QStringLiteral("Settings"));
    store.Write("Note", note);
    store.Write("Prefix", "a");
    // Read while the store is alive: nothing waits for a later flush.
    const QSettings reader(Q(file), QSettings::IniFormat);
    EXPECT_EQ(reader.value(QStringLiteral("Settings/Prefix")).toString(), QStringLiteral("a"));
    // The note is plain ASCII, so its UTF-16 length equals its byte count, 3145728.
    EXPECT_EQ(reader.value(QStringLiteral("Settings/Note")).toString().size(),
              static_cast<qsizetype>(note.size()));
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// QSettings drops a byte order mark where its decoder of a value starts (at the start, or after
// an escape): a note pasted from a file that began with one kept it only in memory.
TEST(IniFormatTest, AByteOrderMarkInAValueReadsBack) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    const std::string bom = "\xef\xbb\xbf";
    // The mark stands at the start, after a control character and after a line break. In the last
    // text the digits 1F follow it: if the mark is stored as a hex escape, digits left bare behind
    // it would be read as part of that escape.
    const std::vector<std::string> texts = {bom + "note", "a\x01" + bom + "b",
                                            "x\r\n" + bom + "1F"};
    for (const std::string& text : texts) {
        // The temporary store is gone at the end of this statement. The file is shared by all
        // rounds, so each later round replaces the Note of the one before.
        QSettingsStore(Q(file), QStringLiteral("Settings")).Write("Note", text);
        const QSettings reader(Q(file), QSettings::IniFormat);
        EXPECT_EQ(reader.value(QStringLiteral("Settings/Note")).toString().toUtf8().toStdString(),
                  text);
        // A fresh store has to take the text from the file, not from the memory of the store that
        // wrote it.
        EXPECT_EQ(QSettingsStore(Q(file), QStringLiteral("Settings")).Read("Note"), text);
    }
}

} // namespace
} // namespace quorvel
