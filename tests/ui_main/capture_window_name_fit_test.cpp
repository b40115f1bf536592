#include "tests/ui_main/capture_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace quorvel::test {
namespace {

QString Times(int count, const QString& piece) {
    return piece.repeated(count);
}
const QString Zhe = QStringLiteral("Ж");                    // 2 bytes of UTF-8
const QString Go = QStringLiteral("語");                    // 3 bytes
const QString Grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, two UTF-16 units

// Types each character as a key press of its own (QTest's key clicks know only Latin-1).
void TypeText(QWidget* box, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(box, &press);
    }
}

// Every way a text comes into the name box.
enum class Way { Typed, CtrlV, ContextMenuPaste, PastePicture, StoredPrefix, PrefixTyped };

struct FitCase {
    const char* label;
    Way way;
    QString text;   // what comes in
    QString before; // the box's text before, the caret at its end
    QString name;   // the box's text after
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowNameFitTest : public CaptureWindowTest,
                                 public testing::WithParamInterface<FitCase> {};

TEST_P(CaptureWindowNameFitTest, TheNameAlwaysFitsAFileName) {
    const FitCase& c = GetParam();
    if (c.way == Way::StoredPrefix) {
        Start({{"Prefix", c.text.toStdString()}});
    } else {
        Start();
        NameBox()->setText(c.before);
        NameBox()->setFocus();
    }
    switch (c.way) {
    case Way::Typed:
        TypeText(NameBox(), c.text);
        break;
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(c.text);
        QTest::keyClick(NameBox(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ContextMenuPaste: // what the menu's entry runs
        QGuiApplication::clipboard()->setText(c.text);
        NameBox()->paste();
        break;
    case Way::PastePicture:
        clipboard_.text.utf8 = c.text.toStdString();
        Click("pasteNameButton");
        break;
    case Way::StoredPrefix:
        break;
    case Way::PrefixTyped:
        Click("settingsButton");
        PrefixBox()->setFocus();
        PrefixBox()->selectAll();
        TypeText(PrefixBox(), c.text);
        break;
    }
    EXPECT_EQ(NameBox()->text(), c.name);
    const std::string bytes = NameBox()->text().toStdString();
    EXPECT_LE(bytes.size() + 4, 255u) << "with .txt";
    EXPECT_LE(NameBox()->text().toUcs4().size(), 128);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaptureWindowNameFitTest,
    testing::Values(
        // Typed characters beyond the limit are refused.
        FitCase{"typedCyrillic", Way::Typed, Times(130, Zhe), {}, Times(125, Zhe)},
        FitCase{"typedIntoAFullBox", Way::Typed, QStringLiteral("b"),
                Times(128, QStringLiteral("a")), Times(128, QStringLiteral("a"))},
        // 128 emoji are 256 UTF-16 units but 512 bytes: 62 of them fit.
        FitCase{"ctrlVEmoji", Way::CtrlV, Times(200, Grin), {}, Times(62, Grin)},
        FitCase{"ctrlVAfterText", Way::CtrlV, Times(200, Zhe), QStringLiteral("head"),
                QStringLiteral("head") + Times(123, Zhe)},
        FitCase{"contextMenuCjk", Way::ContextMenuPaste, Times(100, Go), {}, Times(83, Go)},
        FitCase{"pastePictureCjk", Way::PastePicture, Times(100, Go), QStringLiteral("old"),
                Times(83, Go)},
        // The paste picture keeps the first 128 characters of a long plain text.
        FitCase{"pastePictureAscii",
                Way::PastePicture,
                Times(200, QStringLiteral("x")),
                {},
                Times(128, QStringLiteral("x"))},
        // The proposed name: 120 Cyrillic letters and the stamp's first 8 characters are 128.
        FitCase{"storedPrefixCyrillic",
                Way::StoredPrefix,
                Times(120, Zhe),
                {},
                Times(120, Zhe) + QStringLiteral("21.12.20")},
        FitCase{"storedPrefixCjk", Way::StoredPrefix, Times(90, Go), {}, Times(83, Go)},
        FitCase{"prefixTypedCyrillic",
                Way::PrefixTyped,
                Times(124, Zhe),
                {},
                Times(124, Zhe) + QStringLiteral("21.")}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(CaptureWindowTest, APasteIntoTheMiddleOfTheNameKeepsItsTailAndTheCaretAfterThePaste) {
    Start();
    NameBox()->setText(QStringLiteral("head-tail"));
    NameBox()->setCursorPosition(5);
    QGuiApplication::clipboard()->setText(Times(200, QStringLiteral("p")));
    QTest::keyClick(NameBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(NameBox()->text(),
              QStringLiteral("head-") + Times(119, QStringLiteral("p")) + QStringLiteral("tail"));
    EXPECT_EQ(NameBox()->cursorPosition(), 5 + 119);
}

TEST_F(CaptureWindowTest, AnEmojiAsThe128thCharacterFits) {
    Start();
    NameBox()->setText(Times(127, QStringLiteral("a")));
    NameBox()->end(false);
    TypeText(NameBox(), Grin + QStringLiteral("b"));
    EXPECT_EQ(NameBox()->text(), Times(127, QStringLiteral("a")) + Grin);
}

// Text an input method or a Compose sequence commits passes the character filter too.
class CaptureWindowCommitTest : public CaptureWindowTest,
                                public testing::WithParamInterface<const char*> {};

TEST_P(CaptureWindowCommitTest, CommittedTextLosesOnlyTheForbiddenCharacters) {
    Start();
    Click("settingsButton");
    auto* box = Find<QLineEdit>(GetParam());
    box->clear();
    box->setFocus();
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("a|b\\c<d\"é/"));
    QApplication::sendEvent(box, &compose);
    EXPECT_EQ(box->text(), QStringLiteral("abcd\"é"));
    // A commit of nothing but a forbidden character inserts nothing.
    QInputMethodEvent bar;
    bar.setCommitString(QStringLiteral("|"));
    QApplication::sendEvent(box, &bar);
    EXPECT_EQ(box->text(), QStringLiteral("abcd\"é"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, CaptureWindowCommitTest, testing::Values("nameBox", "prefixBox"),
                         [](const auto& row) { return std::string(row.param); });

} // namespace
} // namespace quorvel::test
