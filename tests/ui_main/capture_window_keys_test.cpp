/*
 * Drives the window by keys and by clicks on its pictures, then checks the boxes, the stored
 * settings and the recorders. Esc is tried on a list of controls, each as a case of its own, and
 * on the scroll bar, where it must have no effect. The other tests cover how the name is built
 * from prefix and clock, filtered while typing, cut to 128 characters, cleared and pasted, and
 * where the pictures lie.
 */
#include "tests/ui_main/capture_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace quorvel::test {
namespace {

struct EscCase {
    const char* control;
    bool unfold; // the control lives on the settings panel
    // Lets a failing case print its control's name instead of the bytes of the struct.
    friend void PrintTo(const EscCase& c, std::ostream* out) { *out << c.control; }
};

class CaptureWindowEscTest : public CaptureWindowTest,
                             public testing::WithParamInterface<EscCase> {};

TEST_P(CaptureWindowEscTest, EscStoresTheNoteAndEnds) {
    Start();
    // Reaching the pad through NotePadBox() builds it if needed, so the note can be set without a
    // click on its button. The line break is a bare LF here and comes back from the settings as CR
    // LF.
    NotePadBox()->setPlainText(QStringLiteral("kept\nnote"));
    if (GetParam().unfold) {
        Click("settingsButton");
    }
    QWidget* control = Find<QWidget>(GetParam().control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_TRUE(process_.waits.empty());
    EXPECT_EQ(Stored("Note"), "kept\r\nnote");
    EXPECT_TRUE(cues_.played.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, CaptureWindowEscTest,
    testing::Values(EscCase{"nameBox", false}, EscCase{"sourceOption", false},
                    EscCase{"folderModeBox", false}, EscCase{"prefixBox", true},
                    EscCase{"saveFolderBox", true}, EscCase{"soundsBox", true},
                    EscCase{"saveFolderButton", true}, EscCase{"notePad", false}),
    [](const auto& test_info) { return std::string(test_info.param.control); });

TEST_F(CaptureWindowTest, EscOnTheScrollBarDoesNothing) {
    Start();
    Click("settingsButton");
    TransparencyBar()->setFocus();
    QTest::keyClick(TransparencyBar(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 0);
    // Start() had no values to seed, so the file would exist only if start-up, the unfolding or
    // the key had stored something.
    EXPECT_FALSE(PathExists(settingsFile_));
}

TEST_F(CaptureWindowTest, TypingSkipsTheEightForbiddenCharactersButNotTheQuote) {
    Start();
    Click("settingsButton");
    for (QLineEdit* box : {NameBox(), PrefixBox()}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("a\\b/c:d*e?f<g>h|i\"j"));
        // Nine letters, the quote and the j make the 11 characters that survive; looking at the
        // end alone allows for text in front of them.
        EXPECT_EQ(box->text().right(11), QStringLiteral("abcdefghi\"j"))
            << box->objectName().toStdString();
    }
    // What a paste brings in is not filtered.
    QTest::keyClick(NameBox(), Qt::Key_A, Qt::ControlModifier);
    // insert() replaces what Ctrl+A selected and sends no key events, so the question mark stays
    // and nothing of the old name is left.
    NameBox()->insert(QStringLiteral("x?y"));
    EXPECT_EQ(NameBox()->text(), QStringLiteral("x?y"));
}

TEST_F(CaptureWindowTest, EditingThePrefixReplacesTheEditedNameAndStoresThePrefix) {
    Start();
    NameBox()->setText(QStringLiteral("my own name"));
    Click("settingsButton");
    PrefixBox()->setFocus();
    QTest::keyClick(PrefixBox(), Qt::Key_End);
    QTest::keyClick(PrefixBox(), Qt::Key_Backspace);
    // Backspace takes the dash off the default prefix "Text-"; the name is then rebuilt from
    // "Text" and the fixed clock, and "my own name" is lost.
    EXPECT_EQ(NameBox()->text(), QStringLiteral("Text21.12.2009-09.05.07"));
    EXPECT_EQ(Stored("Prefix"), "Text");
}

TEST_F(CaptureWindowTest, ALongPrefixIsCutWithTheNameBoxAt128) {
    Start({{"Prefix", std::string(110, 'p')}});
    EXPECT_EQ(NameBox()->text().size(), 128);
    // 110 characters of prefix and 19 of date and time make 129, one too many, so the last digit
    // of the seconds, 7, is dropped.
    EXPECT_EQ(NameBox()->text().toStdString(), std::string(110, 'p') + "21.12.2009-09.05.0");
}

TEST_F(CaptureWindowTest, ClearPictureEmptiesTheNameAndFocusesIt) {
    Start();
    Click("notePadButton");
    // The focus has to be elsewhere first, or the check after the clear would prove nothing.
    ASSERT_TRUE(NotePadBox()->hasFocus());
    Click("clearNameButton");
    EXPECT_TRUE(NameBox()->text().isEmpty());
    EXPECT_TRUE(NameBox()->hasFocus());
}

TEST_F(CaptureWindowTest, PastePictureTakesTheCurrentClipboardUnfilteredAndCut) {
    Start();
    // Changed after Start(), so the name shows that the click reads the clipboard afresh: 205
    // characters go in and 128 stay.
    clipboard_.text.utf8 = "what?" + std::string(200, 'x');
    Click("pasteNameButton");
    EXPECT_EQ(NameBox()->text().size(), 128);
    EXPECT_TRUE(NameBox()->text().startsWith(QStringLiteral("what?x")));
    // The snapshot keeps the start-up text.
    EXPECT_EQ(form_->snapshot().CapturedText, "captured text");
}

TEST_F(CaptureWindowTest, ThePictureAreasOfTheStripLieWhereTheSkinDrawsThem) {
    Start();
    // Left, top, width and height in pixels within the parent: closeButton covers x from 240 to
    // 260.
    const std::map<std::string, QRect> places = {
        {"closeButton", {240, 0, 21, 17}},     {"nameBox", {8, 20, 245, 19}},
        {"sourceOption", {160, 48, 13, 13}},   {"folderModeBox", {160, 67, 13, 13}},
        {"settingsButton", {4, 52, 29, 28}},   {"clearNameButton", {40, 52, 24, 28}},
        {"pasteNameButton", {72, 52, 25, 29}}, {"saveButton", {104, 52, 33, 29}},
        {"homePageButton", {244, 52, 13, 13}}, {"notePadButton", {244, 72, 13, 13}},
        {"aboutButton", {208, 148, 48, 48}}};
    for (const auto& [name, place] : places) {
        EXPECT_EQ(Find<QWidget>(name.c_str())->geometry(), place) << name;
    }
}

} // namespace
} // namespace quorvel::test
