// The built-in pictures read by their named formats: a format that does not match a picture would
// leave the window without its skin, icon or About picture.
#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"

#include <gtest/gtest.h>

#include <QSize>
#include <QString>

#include <string>

namespace quorvel {
namespace {

struct PictureCase {
    const char* label;
    QString path;
    const char* format;
    QSize size;
};

class BuiltInPictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(BuiltInPictureTest, ReadsAtItsOwnSize) {
    const PictureCase& picture = GetParam();
    const QPixmap pixmap = BuiltInPicture(picture.path, picture.format);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), picture.size);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BuiltInPictureTest,
    testing::Values(
        PictureCase{"Skin", resources::SkinPath(), resources::SkinFormat, QSize(261, 88)},
        PictureCase{"About", resources::AboutPicturePath(), resources::AboutPictureFormat,
                    QSize(204, 80)},
        PictureCase{"Icon48", resources::IconPath(48), resources::IconFormat, QSize(48, 48)},
        PictureCase{"Icon32", resources::IconPath(32), resources::IconFormat, QSize(32, 32)},
        PictureCase{"Icon24", resources::IconPath(24), resources::IconFormat, QSize(24, 24)},
        PictureCase{"Icon16", resources::IconPath(16), resources::IconFormat, QSize(16, 16)}),
    [](const testing::TestParamInfo<PictureCase>& each) { return std::string(each.param.label); });

// No guessing: a picture read as another format than its own is not read at all.
TEST(BuiltInPicture, OtherFormatGivesNullPicture) {
    EXPECT_TRUE(BuiltInPicture(resources::SkinPath(), resources::AboutPictureFormat).isNull());
    EXPECT_TRUE(BuiltInPicture(QStringLiteral(":/no/such.png"), resources::IconFormat).isNull());
}

} // namespace
} // namespace quorvel
