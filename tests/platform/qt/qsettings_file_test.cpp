// The settings file as QSettings knows it: the Qt-free reader gives what QSettings gives, so a
// file the Qt program wrote (or a user edited) reads the same in both programs.
#include "platform/qt/qsettings_store.h"
#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_lines.h"
#include "platform/settings_file/ini_values.h"
#include "tests/support/temp_folder.h"

#include <QSettings>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace quorvel {
namespace {

using Values = std::map<std::string, std::string>;

// Only paths go through this conversion here; the texts under test are written to the file as raw
// bytes, since several of them are not valid UTF-8.
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Every key and value QSettings reads from the text, a list's items joined with ",".
Values AsQSettingsReadsIt(const std::string& text) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(text.data(), static_cast<qint64>(text.size()));
    // QTemporaryFile buffers its writes, and QSettings opens the file by name on its own, so
    // without the flush it could find the file empty or cut short.
    file.flush();
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    Values values;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // toString() on a list of several items gives an empty string, so lists are joined first.
        // As a result, the list a,b and the quoted string "a,b" look the same to the comparison.
        const QString textValue = value.typeId() == QMetaType::QStringList
                                      ? value.toStringList().join(QLatin1Char(','))
                                      : value.toString();
        // The map is ordered by key, so the order of the keys in the file plays no part when two
        // results are compared.
        values[key.toStdString()] = textValue.toStdString();
    }
    return values;
}

TEST(QSettingsFileTest, ThePerUserFileIsQuorvelConfInTheConfigFolder) {
    test::TempFolder folder;
    // The variable holds for the whole process, so it is removed again at the end. The check in
    // between is an EXPECT, which does not leave the test early and so cannot skip that removal.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path()));
    EXPECT_EQ(QSettingsStore::DefaultFilePath(), Q(folder.path() + "/Quorvel/Quorvel.conf"));
    qunsetenv("XDG_CONFIG_HOME");
}

// The forms a user's file can hold, hand-edited ones too.
TEST(QSettingsFileTest, TheReaderGivesWhatQSettingsGivesForEveryForm) {
    // Each text gathers related forms. Examples are \x41 and \101, which both mean A, the
    // surrogate pair \xd83d\xde42, which makes one emoji (U+1F642), and the key N%6Fte, which is
    // Note. Others hold broken UTF-8, typed values with too few numbers, and one key reached in
    // two ways, as with C under [A\B] and B\C under [A]. No expected values are listed, because
    // what QSettings reads is the expectation.
    const std::string texts[] = {
        "[Settings]\nPrefix=Web-\nTransp=128\nSounds=1\nPathSave=/home/u/\nNote=a\\r\\nb\n",
        "[Settings]\n  Note =  a b  \nPrefix=\" x \"\n",
        "[Settings]\nPrefix=a, b ,c\nNote=\"a, b\" , c\n",
        "[Settings]\nNote=a\\r\\nb\\t\\\"\\\\\\x41\\101\\q\\'\\?\n",
        "[S]\nk=\\x12345 \\777 \\xd83d\\xde42 \\xd800 \\x\n",
        "[S]\na=@@x)\nb=@String(t)\nc=@Invalid()\nd=@Rect(1 2 3 4)\ne=@Rect(1 2)\nf=@Foo(x)\n"
        "g=@x,@@y\nh=@@x,y\ni=@ByteArray(\xc3\xa9\xd0\x96)\nj=@Size(1 2)\nk=@Point(1 2)\n"
        "l=@ByteArray(\xef\xbb\xbfq)\n",
        "\xef\xbb\xbf[S]\na=\xef\xbb\xbfx\nb=\"\"\xef\xbb\xbfy\nc=a\\x1\xef\xbb\xbfz\n"
        "d=\\x1\xef\xbb\xbfw\ne=\\x1\xef\xbb\\n\xbf"
        "v\n",
        "[S]\na=Caf\xe9-\nb=a\xe0\x80\x80z\nc=a\xc3\\nbc\nd=a\xc3\nf=a\xe2\\n\x82\xac"
        "b\ng=\xed\xa0\x80z\xf4\x90\x80\x80y\xc0\xaf\nh=a\xc3\"\"\n"
        "m=\xf3\\\"\x98\xef\xbb\xbf\x98\n"
        "i=\"a\xe0\\x\"\xac\xfe\nj=a\xe0\\n\x80\x80"
        "b\nk=\xc0\\n\xafx\nl=\xf5\x80\\n\x80\x80y\n",
        "[S]\nN%6Fte=1\n%U00e9=2\n%U0x41=3\n%0x=4\n%4g=5\n%ud800=6\n%U 0042=7\n% 43=8\n",
        "[General]\nS\\a=1\n[S]\na=2\n[S\\]\na=3\n[%General]\nk=4\n[general]\ntop=5\n",
        "; c\r\n[Settings]\r\nPrefix=a;b\r\n\r\nNote=\"x;y\"\r\n\t Sounds\t=\t1\t\r\n",
        "[A]\nk=1\n[B]\nk=2\n[A]\nk=3\n[]\nx=4\n[A\\B]\nC=5\n[A]\nB\\C=6\n",
        "[Settings]\nNote=\" a \" b \"c \"\nPrefix=\"\"\nPathSave= \\ \n",
        "\n\xef\xbb\xbf[k=1\n\n\xef\xbb\xbf=keep\n[S]\n/=2\n[\\]\nk=3\n",
    };
    for (const std::string& text : texts) {
        // The comparison only holds for texts that pass this check. A fixed text that fails it
        // ends the test, whereas the random test below skips such a text.
        ASSERT_TRUE(IniLinesReadAlone(IniLines(text))) << text;
        EXPECT_EQ(ParseIniText(text).values, AsQSettingsReadsIt(text)) << text;
    }
}

// Random texts of the characters that matter to the reader, one value per line: the two readers
// agree on every one whose lines read alone.
TEST(QSettingsFileTest, TheReaderGivesWhatQSettingsGivesForRandomLines) {
    // Some characters are cut into pieces on purpose: "\xc3" and "\xa9" make one letter when they
    // land side by side and broken UTF-8 when they do not, and so do "\xe2\x82" and "\xac". The
    // piece of a backslash and a line feed lets a value run on into the next line.
    static const std::string pieces[] = {"a",        "b",
                                         " ",        "\t",
                                         "\"",       "\\",
                                         "\\x",      "\\0",
                                         "1",        "f",
                                         "F",        ",",
                                         ";",        "=",
                                         "@",        "@@",
                                         "(",        ")",
                                         "@String(", "%",
                                         "%U",       "%4",
                                         "/",        "\\n",
                                         "\\\n",     "\xef\xbb\xbf",
                                         "\xc3",     "\xa9",
                                         "\xe2\x82", "\xac",
                                         "Ж",        "🙂",
                                         "\xff",     "[",
                                         "]",        "S",
                                         "k"};
    // The seed is fixed, and the numbers are taken with % rather than through a library
    // distribution, whose results may differ between implementations. A failing text therefore
    // comes up again on each run.
    std::mt19937 random(20270102);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "[S]\n";
        const int lines = 1 + static_cast<int>(random() % 4);
        for (int line = 0; line < lines; ++line) {
            // About one line in five is preceded by a section line, either [S] again or [S\x], so
            // sections are reopened and nested between the values.
            if (random() % 5 == 0) {
                text += "[S" + std::string(random() % 2 ? "\\x" : "") + "]\n";
            }
            // There are three key names for up to four lines, so the same key often comes twice
            // and the readers must agree on which value wins.
            std::string key = "k" + std::to_string(random() % 3);
            std::string value;
            // The count runs from 0 to 7; with 0 the line is just "k0=", an empty value.
            const int count = static_cast<int>(random() % 8);
            for (int piece = 0; piece < count; ++piece) {
                value += pieces[random() % std::size(pieces)];
            }
            text += key + "=" + value + "\n";
        }
        if (!IniLinesReadAlone(IniLines(text))) {
            continue;
        }
        ++compared;
        ASSERT_EQ(ParseIniText(text).values, AsQSettingsReadsIt(text)) << text;
    }
    // This guards against a test that passes by skipping: if the check above turned away too many
    // of the 3000 texts, little would have been compared.
    EXPECT_GT(compared, 1000);
}

// Every text the store writes reads back through QSettings as the same text.
TEST(QSettingsFileTest, QSettingsReadsEveryWrittenValueBack) {
    const std::string texts[] = {"",
                                 " lead",
                                 "trail ",
                                 "a,b;c=d",
                                 "@Variant(x)",
                                 "@@",
                                 "\"q\" \\",
                                 "one\r\ntwo\r\n",
                                 "\x01"
                                 "a\x1f"
                                 "F9",
                                 std::string("a\0"
                                             "1b",
                                             4),
                                 "\xef\xbb\xbfnote",
                                 "x\r\n\xef\xbb\xbf"
                                 "1F",
                                 "Заметка — ёж 🙂",
                                 "a\x7f"};
    for (const std::string& text : texts) {
        // The file text is put together from the two line builders alone, so a failure here points
        // at the escaping and not at how the store saves its file.
        const std::string file = IniSectionLine("Settings") + IniValueLine("Note", text);
        // The whole map must hold exactly one key, so a line break that was left unescaped and
        // started a second entry would fail too.
        EXPECT_EQ(AsQSettingsReadsIt(file), (Values{{"Settings/Note", text}})) << text;
    }
}

} // namespace
} // namespace quorvel
