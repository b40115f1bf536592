// The built-in skin is made on a thread of its own: it must be the very picture the UI thread
// would draw, as fonts, their cache and the picture's metrics are not the UI thread's there.
#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"
#include "ui/main/built_in_skin.h"
#include "ui/main/skin_words.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

namespace quorvel {
namespace {

struct WordsCase {
    const char* label;
    const char* sourceWord;
    const char* folderWord;
};

class BuiltInSkinTest : public testing::TestWithParam<WordsCase> {};

TEST_P(BuiltInSkinTest, IsThePictureTheUiThreadDraws) {
    const QString source = QString::fromUtf8(GetParam().sourceWord);
    const QString folder = QString::fromUtf8(GetParam().folderWord);
    // Started first, so the UI thread's drawing below cannot have warmed anything for it.
    BuiltInSkin skin(resources::SkinPath(), source, folder);
    QImage drawnHere = BuiltInImage(resources::SkinPath(), resources::SkinFormat);
    ASSERT_FALSE(drawnHere.isNull());
    DrawSkinWords(drawnHere, source, folder);

    const QImage made = skin.Picture().toImage().convertToFormat(drawnHere.format());
    ASSERT_EQ(made.size(), drawnHere.size());
    EXPECT_EQ(made, drawnHere);
    EXPECT_NE(made, BuiltInImage(resources::SkinPath(), resources::SkinFormat)) << "no words";
}

INSTANTIATE_TEST_SUITE_P(
    Words, BuiltInSkinTest,
    testing::Values(WordsCase{"Russian", "Источник", "Папка"},
                    WordsCase{"English", "Source", "Folder"},
                    WordsCase{"CutToItsPlace", "Источник текста из адресной строки",
                              "Папка для сохранения"}),
    [](const testing::TestParamInfo<WordsCase>& each) { return std::string(each.param.label); });

} // namespace
} // namespace quorvel
