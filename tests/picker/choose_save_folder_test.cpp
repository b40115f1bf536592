// The folder button's choice with a scripted dialog, as the main window's tests use it.
#include "tests/support/case_name.h"
#include "ui/picker/choose_save_folder.h"

#include "tests/picker/scripted_folder_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace quorvel {
namespace {

struct AnswerCase {
    const char* answer;
    // No value means that the choice was cancelled and there is nothing to put in the folder box.
    std::optional<const char*> text;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << '"' << c.answer << "\" -> " << (c.text ? *c.text : "nothing");
}

class ChooseSaveFolderAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// The empty answer gives no value; any other gains one slash, even "/", which becomes "//".
TEST_P(ChooseSaveFolderAnswerTest, AppendsOneSeparatorOrGivesNothing) {
    test::ScriptedFolderDialog dialog(QString::fromUtf8(GetParam().answer));
    // The scripted dialog only records its owner, so no window is needed here.
    const std::optional<QString> text = ChooseSaveFolder(nullptr, dialog);
    // Stops on a mismatch, so both optionals hold a value when they are read below.
    ASSERT_EQ(text.has_value(), GetParam().text.has_value());
    if (text) {
        EXPECT_EQ(*text, QString::fromUtf8(*GetParam().text));
    }
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.lastTitle, QStringLiteral("Выберите папку для сохранения"));
    // The dialog never starts at the current save folder.
    EXPECT_TRUE(dialog.lastInitialFolder.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ChooseSaveFolderAnswerTest,
    ::testing::Values(AnswerCase{"", std::nullopt},
                      AnswerCase{"/home/ann/Тексты", "/home/ann/Тексты/"}, AnswerCase{"/", "//"}),
    [](const auto& testInfo) {
        // Test names allow only letters, digits and underscores, so the paths are mapped to words.
        const std::string answer = testInfo.param.answer;
        return std::string(answer.empty() ? "Cancelled" : answer == "/" ? "Root" : "Folder");
    });

} // namespace
} // namespace quorvel
