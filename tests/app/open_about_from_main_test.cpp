/*
 * Clicks through the joined main and About windows and checks what each of them shows, plays and
 * opens. Each test first calls StartWithAbout, since the clicks need both windows built and
 * joined. About's cues go through the main window, so one record holds the cues of both in the
 * order they came.
 */
#include "app/open_about_from_main.h"
#include "tests/ui_main/capture_window_fixture.h"
#include "ui/about/about_window.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

// The real main window and the real About window, joined as the program joins them.
class OpenAboutFromMainTest : public CaptureWindowTest {
protected:
    void StartWithAbout(const std::map<std::string, std::string>& stored) {
        Start(stored);
        about_ = std::make_unique<AboutWindow>(
            [this](std::string_view cue) { form_->PlaySoundCue(cue); }, urls_, form_.get());
        OpenAboutFromMain(*form_, *about_);
    }
    // Declared in the derived class, so it is destroyed before the inherited form_ that its cue
    // callback and constructor argument point to.
    std::unique_ptr<AboutWindow> about_;
};

TEST_F(OpenAboutFromMainTest, TheIconOpensTheAboutWindowWithTheMainWindowsOpacity) {
    StartWithAbout({{"Sounds", "1"}, {"Transp", "128"}});
    Click("settingsButton");
    Click("aboutButton");
    ASSERT_TRUE(about_->Created());
    AboutDialog& dialog = about_->Get();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(form_->isEnabled());
    // 128 / 255 is about 0.502. One step of the setting is about 0.004, so the tolerance still
    // tells 128 from 127 or 129.
    EXPECT_NEAR(dialog.windowOpacity(), 128 / 255.0, 0.002);
    EXPECT_EQ(cues_.played, (std::vector<std::string>{"101", "101"}));

    // OK closes it with its cue and gives the main window its input back.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(form_->isEnabled());
    EXPECT_EQ(cues_.played.back(), "102");
}

TEST_F(OpenAboutFromMainTest, TheQuestionMarkOpensTheHomePageWithoutShowingTheWindow) {
    StartWithAbout({{"Sounds", "1"}});
    Click("homePageButton");
    ASSERT_EQ(urls_.opened.size(), 1u);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix check.
    EXPECT_EQ(urls_.opened[0].rfind("https://", 0), 0u);
    EXPECT_TRUE(about_->Created()) << "made hidden";
    EXPECT_FALSE(about_->Get().isVisible());
    EXPECT_TRUE(form_->isEnabled());
    EXPECT_TRUE(cues_.played.empty()) << "the home page picture is silent";
}

} // namespace
} // namespace quorvel::test
