/*
 * Checks when the window reads the clipboard again after a start-up read that gave no text, and
 * which text a save then writes. The parameterised tests start the window without the focus,
 * change what clipboard_ answers, and bring on a new read by activating the window or by a change
 * of the Qt clipboard. clipboard_.reads counts the attempts, and the saved file shows which answer
 * was kept. The last test covers a reader that needs no focus and so is asked once.
 */
#include "tests/ui_main/capture_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace quorvel::test {
namespace {

// The default prefix, the time of the fixture's fixed clock and the extension; it holds as long as
// neither prefix nor name is edited.
const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

// Polls the event loop until `done` holds; generous, since only a fault makes it wait long.
template <typename Predicate> bool EventuallyHolds(Predicate done) {
    // At most 500 waits of 10 ms, about 5 seconds. The condition is tested before each wait, so
    // one that already holds costs no time.
    for (int turn = 0; turn < 500 && !done(); ++turn) {
        QTest::qWait(10);
    }
    // Asked once more, so that a change during the last wait still counts.
    return done();
}

// The first field of text tells whether the read was answered: {false, ""} is a refusal, {true,
// ""} an empty clipboard.
struct StartAnswer {
    const char* name;
    ClipboardText text;
};

// A clipboard given only to a focused window, the window started while another one has the
// focus: the start-up read comes back unknown or empty.
class CaptureWindowLateTextTest : public CaptureWindowTest,
                                  public testing::WithParamInterface<StartAnswer> {
protected:
    void StartUnfocused() {
        // The clipboard's answers and activateOnStart_ must be in place before Start(), which
        // makes the first read.
        clipboard_.withoutFocus = false;
        clipboard_.text = GetParam().text;
        activateOnStart_ = false;
        Start();
        other_.show();
        QApplication::setActiveWindow(&other_);
        ASSERT_TRUE(EventuallyHolds([&] { return !form_->isActiveWindow(); }));
        // The start-up read is the first; the counts in the tests go on from here.
        ASSERT_EQ(clipboard_.reads, 1);
    }
    void Activate() {
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(EventuallyHolds([&] { return form_->isActiveWindow(); }));
    }
    // Without this step a second Activate() would change nothing, as the window would still be the
    // active one.
    void Deactivate() {
        QApplication::setActiveWindow(&other_);
        ASSERT_TRUE(EventuallyHolds([&] { return !form_->isActiveWindow(); }));
    }
    void SaveByEnter() {
        NameBox()->setFocus();
        QTest::keyClick(NameBox(), Qt::Key_Return);
    }

    QWidget other_;
};

TEST_P(CaptureWindowLateTextTest, TheFirstFocusReadsTheTextAndLaterCopiesChangeNothing) {
    StartUnfocused();
    clipboard_.text = {true, "at first focus"};
    Activate();
    // One read at start-up and one at the first focus. That one brought text, so the next
    // activation adds none.
    EXPECT_EQ(clipboard_.reads, 2);
    clipboard_.text = {true, "copied later"};
    Deactivate();
    Activate();
    EXPECT_EQ(clipboard_.reads, 2);
    SaveByEnter();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "at first focus\r\n");
}

TEST_P(CaptureWindowLateTextTest, AClipboardChangeBeforeTheFocusIsReadOnceAndKept) {
    StartUnfocused();
    clipboard_.text = {true, "copied before the focus"};
    // clipboard_ answers the reads, while setting the Qt clipboard only announces a change. The
    // answer is therefore set first.
    QApplication::clipboard()->setText(QStringLiteral("copied before the focus"));
    ASSERT_TRUE(EventuallyHolds([&] { return clipboard_.reads == 2; }));
    clipboard_.text = {true, "copied later"};
    QApplication::clipboard()->setText(QStringLiteral("copied later"));
    Activate();
    EXPECT_EQ(clipboard_.reads, 2);
    SaveByEnter();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "copied before the focus\r\n");
}

TEST_P(CaptureWindowLateTextTest, AReadStillRefusedBeforeTheFocusWaitsForTheFocus) {
    StartUnfocused();
    clipboard_.text = {false, ""};
    QApplication::clipboard()->setText(QStringLiteral("refused"));
    ASSERT_TRUE(EventuallyHolds([&] { return clipboard_.reads == 2; }));
    clipboard_.text = {true, "at first focus"};
    Activate();
    // Start-up, the announced change and the focus make three: a refused read settles nothing, so
    // the focus still brings another.
    EXPECT_EQ(clipboard_.reads, 3);
    SaveByEnter();
    EXPECT_EQ(ReadFileBytes(SaveFolder() + SavedFile), "at first focus\r\n");
}

TEST_P(CaptureWindowLateTextTest, NoTextEverArrivingBeepsAndKeepsTheWindow) {
    StartUnfocused();
    // Both cases go on from a refusal here, whatever their start-up read answered.
    clipboard_.text = {false, ""};
    Activate();
    EXPECT_EQ(clipboard_.reads, 2);
    SaveByEnter();
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_FALSE(PathExists(SaveFolder() + SavedFile));
}

INSTANTIATE_TEST_SUITE_P(StartRead, CaptureWindowLateTextTest,
                         testing::Values(StartAnswer{"Refused", {false, ""}},
                                         StartAnswer{"Empty", {true, ""}}),
                         [](const testing::TestParamInfo<StartAnswer>& param) {
                             // Becomes the end of the test's name, so it may hold only letters,
                             // digits and underscores.
                             return std::string(param.param.name);
                         });

// Where the reader needs no focus (X11, data-control), its start-up answer is the snapshot,
// even an empty one.
TEST_F(CaptureWindowTest, AReaderWithoutFocusIsNotAskedAgainOnActivation) {
    // Answered but empty: the same answer is read again in the Empty case above, where
    // withoutFocus is false.
    clipboard_.text = {true, ""};
    Start();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(EventuallyHolds([&] { return !form_->isActiveWindow(); }));
    clipboard_.text = {true, "copied later"};
    QApplication::clipboard()->setText(QStringLiteral("copied later"));
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(EventuallyHolds([&] { return form_->isActiveWindow(); }));
    // Neither the announced change nor the activation has added to the start-up read.
    EXPECT_EQ(clipboard_.reads, 1);
}

} // namespace
} // namespace quorvel::test
