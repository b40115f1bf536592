#include "ui/logic/save_failure_words.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

struct WordsCase {
    std::string name;
    SaveStep step;
    FolderMode mode;
    std::string path;
    std::string reason;
    std::string expected;
};

class SaveFailureWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(SaveFailureWordsTest, SaysWhatHappenedToTheText) {
    const WordsCase& c = GetParam();
    SaveResult result;
    result.status.error = 2;
    result.step = c.step;
    result.path = c.path;
    EXPECT_EQ(SaveFailureSentence(result, c.mode, c.reason), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFailureWordsTest,
    testing::Values(
        WordsCase{"FileNotAppended", SaveStep::AppendText, FolderMode::PlainFile, "C:/gone/a.txt",
                  "no such folder",
                  "Текст не сохранён: не удалось дописать файл «C:/gone/a.txt»: no such folder"},
        // In the own-folder mode the record went in before the folder step.
        WordsCase{"OwnFolderNotMade", SaveStep::MakeFolder, FolderMode::OwnFolder, "C:/d/a",
                  "denied", "Текст дописан в файл, но папка «C:/d/a» не создана: denied"},
        WordsCase{"OnlyFolderNotMade", SaveStep::MakeFolder, FolderMode::FolderOnly, "C:/d/a",
                  "denied", "Текст не сохранён: не удалось создать папку «C:/d/a»: denied"},
        WordsCase{"NotMoved", SaveStep::MoveIntoFolder, FolderMode::OwnFolder, "C:/d/a", "exists",
                  "Текст дописан в файл, но не перемещён в «C:/d/a»: exists"},
        WordsCase{"ControlCharacterShownEscaped", SaveStep::CheckName, FolderMode::PlainFile,
                  std::string("C:/d/a\nb\x7f", 9), "x",
                  "Текст не сохранён: в имени или в папке есть управляющий символ: "
                  "«C:/d/a\\x0ab\\x7f»"},
        WordsCase{"NoReasonReadsRefused", SaveStep::AppendText, FolderMode::PlainFile, "a.txt", "",
                  "Текст не сохранён: не удалось дописать файл «a.txt»: отказано"},
        // A path holding the placeholders is put in as it is.
        WordsCase{"PlaceholdersInThePathStay", SaveStep::AppendText, FolderMode::PlainFile,
                  "%2%1.txt", "why",
                  "Текст не сохранён: не удалось дописать файл «%2%1.txt»: why"}),
    [](const auto& row) { return test::CaseName(row.param.name); });

} // namespace
} // namespace quorvel
