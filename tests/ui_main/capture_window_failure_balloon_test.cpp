// A failed save says why at the window, in words below the name box: the folder or file and the
// system's reason, for a few seconds, while the window keeps its place, size and focus.
#include "tests/support/full_file_system.h"
#include "tests/ui_main/capture_window_fixture.h"
#include "ui/main/failure_balloon.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

class CaptureWindowFailureBalloonTest;

struct FailureCase {
    const char* label;
    // Lays out the fault (the window is open, the name box has the focus); gives the words the
    // balloon must hold.
    std::function<std::vector<QString>(CaptureWindowFailureBalloonTest&)> fault;
    int beeps;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowFailureBalloonTest : public CaptureWindowTest,
                                        public testing::WithParamInterface<FailureCase> {
public:
    using CaptureWindowTest::Click;
    using CaptureWindowTest::clipboard_;
    using CaptureWindowTest::folder_;
    using CaptureWindowTest::SaveFolder;
    using CaptureWindowTest::Start;
    std::unique_ptr<FullFileSystem> full_;
};

FailureBalloon* BalloonOf(QWidget* window) {
    return window->findChild<FailureBalloon*>(QStringLiteral("FailureBalloon"));
}

TEST_P(CaptureWindowFailureBalloonTest, TheCauseShowsInWordsAndTheWindowKeepsItsPlaceAndFocus) {
    const FailureCase& c = GetParam();
    const std::vector<QString> words = c.fault(*this);
    if (words.empty()) {
        GTEST_SKIP() << "no small file system could be mounted: this needs root and a mount "
                        "namespace of its own";
    }
    ASSERT_TRUE(form_ != nullptr);
    NameBox()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NameBox()->hasFocus(); }, 10000));
    const QRect place = form_->geometry();
    EXPECT_EQ(BalloonOf(form_.get()), nullptr) << "made before any failure";

    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, c.beeps);
    EXPECT_EQ(process_.ends, 0);
    FailureBalloon* balloon = BalloonOf(form_.get());
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    const QString said = balloon->accessibleName();
    for (const QString& word : words) {
        EXPECT_TRUE(said.contains(word)) << said.toStdString() << "\nlacks " << word.toStdString();
    }
    // Below the name box, as a window of its own: the main window neither moves nor grows.
    EXPECT_GE(balloon->geometry().top(),
              NameBox()->mapToGlobal(QPoint(0, NameBox()->height())).y());
    EXPECT_TRUE(balloon->isWindow());
    EXPECT_EQ(form_->geometry(), place);
    EXPECT_TRUE(NameBox()->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), form_.get());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(balloon);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible->text(QAccessible::Name), said);

    // Typing goes on into the name box while it shows.
    QTest::keyClicks(NameBox(), QStringLiteral("z"));
    EXPECT_TRUE(NameBox()->text().endsWith(u'z'));
    // It goes by itself.
    balloon->SetShowTime(std::chrono::milliseconds(100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon->isVisible(); }, 20000));
    EXPECT_EQ(form_->geometry(), place);
    EXPECT_TRUE(NameBox()->hasFocus());
}

std::vector<QString> FolderGone(CaptureWindowFailureBalloonTest& t) {
    const std::string folder = t.folder_.path() + "/gone/";
    fs::create_directory(folder);
    t.Start({{"PathSave", folder}});
    fs::remove(folder);
    return {QString::fromStdString(folder), qt_error_string(ENOENT)};
}

std::vector<QString> DiskFull(CaptureWindowFailureBalloonTest& t) {
    const std::string mountPoint = t.folder_.path() + "/small";
    t.full_ = std::make_unique<FullFileSystem>(mountPoint);
    if (!t.full_->mounted()) {
        return {};
    }
    t.Start({{"PathSave", mountPoint + "/"}});
    return {QString::fromStdString(mountPoint), qt_error_string(ENOSPC)};
}

std::vector<QString> ControlCharacterInName(CaptureWindowFailureBalloonTest& t) {
    t.Start();
    // Pasted: only typed characters are filtered.
    t.clipboard_.text.utf8 = "bad\x01name";
    t.Click("pasteNameButton");
    return {QStringLiteral("bad\\x01name")};
}

std::vector<QString> ClipboardUnreadable(CaptureWindowFailureBalloonTest& t) {
    t.clipboard_.text = {false, ""};
    t.Start();
    return {QString::fromUtf8("буфера обмена")};
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CaptureWindowFailureBalloonTest,
    testing::Values(FailureCase{"folderGone", FolderGone, 1}, FailureCase{"diskFull", DiskFull, 0},
                    FailureCase{"controlCharacterInName", ControlCharacterInName, 1},
                    FailureCase{"clipboardUnreadable", ClipboardUnreadable, 1}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(CaptureWindowTest, ASecondFailureTakesTheBalloonWithItsNewCause) {
    Start({{"PathSave", folder_.path() + "/gone/"}});
    QTest::keyClick(NameBox(), Qt::Key_Return);
    FailureBalloon* balloon = form_->findChild<FailureBalloon*>();
    ASSERT_NE(balloon, nullptr);
    const QString first = balloon->accessibleName();
    fs::create_directory(folder_.path() + "/gone");
    clipboard_.text.utf8 = "bad\x02";
    Click("pasteNameButton");
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(form_->findChildren<FailureBalloon*>().size(), 1);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_NE(balloon->accessibleName(), first);
    EXPECT_TRUE(balloon->accessibleName().contains(QStringLiteral("bad\\x02")));
    // A click puts it away at once.
    QTest::mouseClick(balloon, Qt::LeftButton);
    EXPECT_FALSE(balloon->isVisible());
}

} // namespace
} // namespace quorvel::test
