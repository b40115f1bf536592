#include "tests/ui_main/capture_window_fixture.h"
#include "ui/effects/window_effects.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace quorvel::test {
namespace {

TEST_F(CaptureWindowTest, AFirstRunShowsTheDesignStateAndWritesNothing) {
    Start();
    EXPECT_EQ(SaveFolderBox()->text().toStdString(), SaveFolder());
    EXPECT_EQ(PrefixBox()->text(), QStringLiteral("Text-"));
    EXPECT_EQ(NameBox()->text(), QStringLiteral("Text-21.12.2009-09.05.07"));
    EXPECT_EQ(TransparencyBar()->value(), 255);
    EXPECT_FALSE(IsLayered(form_.get()));
    EXPECT_EQ(Check("soundsBox")->checkState(), Qt::Unchecked);
    EXPECT_TRUE(NotePadBox()->toPlainText().isEmpty());
    EXPECT_FALSE(PathExists(settingsFile_));
    // Folded, the focus in the name box, the snapshot taken.
    EXPECT_EQ(form_->HeightTwips(), 1320.0F);
    EXPECT_EQ(form_->size(), QSize(261, 88));
    EXPECT_TRUE(NameBox()->hasFocus());
    EXPECT_EQ(form_->snapshot().SourceText, "https://example.org/page");
    EXPECT_EQ(form_->snapshot().CapturedText, "captured text");
    EXPECT_TRUE(form_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form_->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(cues_.played.empty());
}

struct StartCase {
    const char* label;
    std::map<std::string, std::string> stored;
    const char* name; // nameBox_ after start-up
    int alpha;        // the bar's alpha
    bool layered;
    Qt::CheckState sounds;                    // soundsBox_
    std::map<std::string, std::string> after; // the store after start-up
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowStartTest : public CaptureWindowTest,
                               public testing::WithParamInterface<StartCase> {};

TEST_P(CaptureWindowStartTest, AppliesStoredValuesSilentlyAndWritesBackOnlyChanges) {
    const StartCase& c = GetParam();
    Start(c.stored);
    EXPECT_EQ(NameBox()->text().toStdString(), c.name);
    EXPECT_EQ(TransparencyBar()->value(), c.alpha);
    EXPECT_EQ(IsLayered(form_.get()), c.layered);
    if (c.layered) {
        EXPECT_NEAR(form_->windowOpacity(), c.alpha / 255.0, 0.002);
    }
    EXPECT_EQ(Check("soundsBox")->checkState(), c.sounds);
    EXPECT_TRUE(cues_.played.empty()) << "start-up plays nothing";
    for (const auto& [key, value] : c.after) {
        EXPECT_EQ(Stored(key), value) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, CaptureWindowStartTest,
    testing::Values(StartCase{"prefixBlank",
                              {{"Prefix", " "}},
                              "21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Prefix", " "}}},
                    StartCase{"prefixEmpty",
                              {{"Prefix", ""}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Prefix", ""}}},
                    StartCase{"transp255",
                              {{"Transp", "255"}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Transp", "255"}}},
                    StartCase{"transp128WithSounds",
                              {{"Transp", "128"}, {"Sounds", "1"}},
                              "Text-21.12.2009-09.05.07",
                              128,
                              true,
                              Qt::Checked,
                              {{"Transp", "128"}, {"Sounds", "1"}}},
                    StartCase{"transpOutOfRange",
                              {{"Transp", "7"}},
                              "Text-21.12.2009-09.05.07",
                              32,
                              true,
                              Qt::Unchecked,
                              {{"Transp", "32"}}},
                    StartCase{"transpNotANumber",
                              {{"Transp", "opaque"}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Transp", "opaque"}}},
                    StartCase{"sounds0",
                              {{"Sounds", "0"}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Sounds", "0"}}},
                    StartCase{"sounds2",
                              {{"Sounds", "2"}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::PartiallyChecked,
                              {{"Sounds", "2"}}},
                    StartCase{"soundsGarbage",
                              {{"Sounds", "loud"}},
                              "Text-21.12.2009-09.05.07",
                              255,
                              false,
                              Qt::Unchecked,
                              {{"Sounds", "loud"}}},
                    StartCase{
                        "everything",
                        {{"PathSave", "/elsewhere/"}, {"Prefix", "Web "}, {"Note", "one\r\ntwo"}},
                        "Web 21.12.2009-09.05.07",
                        255,
                        false,
                        Qt::Unchecked,
                        {{"PathSave", "/elsewhere/"}, {"Prefix", "Web "}, {"Note", "one\r\ntwo"}}}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

TEST_F(CaptureWindowTest, TheNoteAndTheFolderComeBackFromTheStore) {
    Start({{"PathSave", "/elsewhere/"}, {"Note", "one\r\ntwo"}});
    EXPECT_EQ(SaveFolderBox()->text(), QStringLiteral("/elsewhere/"));
    Click("notePadButton"); // the note goes into the pad when the pad first opens
    EXPECT_EQ(NotePadBox()->toPlainText(), QStringLiteral("one\ntwo"));
}

TEST_F(CaptureWindowTest, ACorruptSettingsFileLeavesTheDefaults) {
    WriteFileBytes(settingsFile_, std::string("\x00\x01[Settings\nTransp==\xff\n", 22));
    Start();
    EXPECT_EQ(PrefixBox()->text(), QStringLiteral("Text-"));
    EXPECT_EQ(TransparencyBar()->value(), 255);
    EXPECT_EQ(SaveFolderBox()->text().toStdString(), SaveFolder());
}

TEST_F(CaptureWindowTest, ASkinFileReplacesTheBuiltInOneAndABrokenOneIsIgnored) {
    const std::string broken = folder_.path() + "/broken.jpg";
    WriteFileBytes(broken, "not a picture");
    const std::string other = folder_.path() + "/other.png";
    QImage picture(300, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(other)));
    skinFiles_ = {QString::fromStdString(folder_.path() + "/missing.jpg"),
                  QString::fromStdString(broken), QString::fromStdString(other)};
    Start();
    // Drawn at its own size; the window and its click areas stay where they are.
    EXPECT_EQ(form_->skin().size(), QSize(300, 50));
    EXPECT_EQ(form_->size(), QSize(261, 88));
    EXPECT_EQ(form_->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(CaptureWindowTest, WithoutASkinFileTheBuiltInSkinShows) {
    skinFiles_ = {QString::fromStdString(folder_.path() + "/missing.jpg")};
    Start();
    EXPECT_EQ(form_->skin().size(), QSize(261, 88));
}

} // namespace
} // namespace quorvel::test
