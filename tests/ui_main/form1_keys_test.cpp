/*
 * Drives the main window with simulated keys and clicks, then checks its boxes, the settings on
 * disk and the fakes that record process ends and cues. Each test calls Start first, optionally
 * with stored settings, and looks controls up by object name. Controls on the settings panel are
 * reached after a click on Image3, which unfolds it. The expected names rest on a fixed clock, so
 * the stamp is 21.12.2009-09.05.07 and can be compared letter by letter.
 */
#include "tests/ui_main/form1_fixture.h"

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
    friend void PrintTo(const EscCase& c, std::ostream* out) { *out << c.control; }
};

// Runs the same check once per control, because the key goes to the focused widget and the exit
// has to work from whichever of them receives it.
class Form1EscTest : public Form1Test, public testing::WithParamInterface<EscCase> {};

TEST_P(Form1EscTest, EscStoresTheNoteAndEnds) {
    Start();
    // The pad holds a bare LF while the settings hold CR LF, so the Note check below also covers
    // the conversion on the way to the store.
    Text8()->setPlainText(QStringLiteral("kept\nnote"));
    if (GetParam().unfold) {
        Click("Image3");
    }
    QWidget* control = Find<QWidget>(GetParam().control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
    EXPECT_TRUE(process_.waits.empty());
    EXPECT_EQ(Stored("Note"), "kept\r\nnote");
    EXPECT_TRUE(cues_.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, Form1EscTest,
                         testing::Values(EscCase{"Text5", false}, EscCase{"Check1", false},
                                         EscCase{"Check2", false}, EscCase{"Text7", true},
                                         EscCase{"Text6", true}, EscCase{"Check4", true},
                                         EscCase{"Command1", true}, EscCase{"Text8", false}),
                         [](const auto& test_info) {
                             // GoogleTest needs unique parameter names of letters and digits,
                             // which the bare control names meet.
                             return std::string(test_info.param.control);
                         });

TEST_F(Form1Test, EscOnTheScrollBarDoesNothing) {
    Start();
    Click("Image3");
    HScroll1()->setFocus();
    QTest::keyClick(HScroll1(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 0);
    // The absent file shows that neither unfolding the panel nor the key stored anything.
    EXPECT_FALSE(PathExists(settingsFile_));
}

TEST_F(Form1Test, TypingSkipsTheEightForbiddenCharactersButNotTheQuote) {
    Start();
    Click("Image3");
    for (QLineEdit* box : {Text5(), Text7()}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("a\\b/c:d*e?f<g>h|i\"j"));
        // Of the 19 characters typed, the ten letters and the quote remain, hence the comparison
        // of the last 11.
        EXPECT_EQ(box->text().right(11), QStringLiteral("abcdefghi\"j"))
            << box->objectName().toStdString();
    }
    // What a paste brings in is not filtered.
    QTest::keyClick(Text5(), Qt::Key_A, Qt::ControlModifier);
    Text5()->insert(QStringLiteral("x?y"));
    EXPECT_EQ(Text5()->text(), QStringLiteral("x?y"));
}

TEST_F(Form1Test, EditingThePrefixReplacesTheEditedNameAndStoresThePrefix) {
    Start();
    // A name of the user's own goes in first, to show that editing the prefix discards it instead
    // of changing its beginning.
    Text5()->setText(QStringLiteral("my own name"));
    Click("Image3");
    Text7()->setFocus();
    QTest::keyClick(Text7(), Qt::Key_End);
    QTest::keyClick(Text7(), Qt::Key_Backspace);
    // Backspace turns the prefix "Text-" into "Text", and the whole name is rebuilt as prefix plus
    // stamp.
    EXPECT_EQ(Text5()->text(), QStringLiteral("Text21.12.2009-09.05.07"));
    EXPECT_EQ(Stored("Prefix"), "Text");
}

TEST_F(Form1Test, ALongPrefixIsCutWithTheNameBoxAt128) {
    Start({{"Prefix", std::string(110, 'p')}});
    EXPECT_EQ(Text5()->text().size(), 128);
    // 110 prefix letters and the 19 characters of the stamp make 129, so the last digit of the
    // seconds falls off.
    EXPECT_EQ(Text5()->text().toStdString(), std::string(110, 'p') + "21.12.2009-09.05.0");
}

TEST_F(Form1Test, ClearPictureEmptiesTheNameAndFocusesIt) {
    Start();
    Click("Image8");
    // The focus has to be elsewhere before the click, or the focus check at the end would prove
    // nothing.
    ASSERT_TRUE(Text8()->hasFocus());
    Click("Image4");
    EXPECT_TRUE(Text5()->text().isEmpty());
    EXPECT_TRUE(Text5()->hasFocus());
}

TEST_F(Form1Test, PastePictureTakesTheCurrentClipboardUnfilteredAndCut) {
    Start();
    // 5 + 200 characters are 205, well over the 128 the box takes, and the question mark is one
    // that typing would skip.
    clipboard_.text.utf8 = "what?" + std::string(200, 'x');
    Click("Image5");
    EXPECT_EQ(Text5()->text().size(), 128);
    EXPECT_TRUE(Text5()->text().startsWith(QStringLiteral("what?x")));
    // The snapshot keeps the start-up text.
    EXPECT_EQ(form_->snapshot().CapturedText, "captured text");
}

TEST_F(Form1Test, ThePictureAreasOfTheStripLieWhereTheSkinDrawsThem) {
    Start();
    const std::map<std::string, QRect> places = {
        {"Image2", {240, 0, 21, 17}},  {"Text5", {8, 20, 245, 19}},   {"Check1", {160, 48, 13, 13}},
        {"Check2", {160, 67, 13, 13}}, {"Image3", {4, 52, 29, 28}},   {"Image4", {40, 52, 24, 28}},
        {"Image5", {72, 52, 25, 29}},  {"Image6", {104, 52, 33, 29}}, {"Image7", {244, 52, 13, 13}},
        {"Image8", {244, 72, 13, 13}}, {"Image1", {208, 148, 48, 48}}};
    for (const auto& [name, place] : places) {
        EXPECT_EQ(Find<QWidget>(name.c_str())->geometry(), place) << name;
    }
}

} // namespace
} // namespace quorvel::test
