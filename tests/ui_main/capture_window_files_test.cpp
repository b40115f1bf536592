// The window over what can stand at the save's and the skin's paths: pipes, names with control
// characters; and what a failed save tells standard error.
#include "tests/ui_main/capture_window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <sys/stat.h>

namespace quorvel::test {
namespace {

const char* const SavedFile = "Text-21.12.2009-09.05.07.txt";

// Collects the program's warnings while it lives.
class CapturedWarnings final {
public:
    CapturedWarnings() {
        lines_.clear();
        previous_ = qInstallMessageHandler(&CapturedWarnings::Handle);
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
    ~CapturedWarnings() { qInstallMessageHandler(previous_); }
    const QStringList& lines() const { return lines_; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Any of the program's categories: quorvel.save, quorvel.ui and the others.
        if (type == QtWarningMsg && context.category != nullptr &&
            qstrncmp(context.category, "quorvel.", 8) == 0) {
            lines_.append(text);
        }
    }
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(CaptureWindowTest, TheNoteIsStoredBeforeTheWaitAndTheEndComesAfterIt) {
    Start();
    NotePadBox()->setPlainText(QStringLiteral("typed this run"));
    std::string noteAtWait;
    int endsAtWait = -1;
    process_.onWait = [&] {
        noteAtWait = Stored("Note");
        endsAtWait = process_.ends;
    };
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(noteAtWait, "typed this run");
    EXPECT_EQ(endsAtWait, 0);
    ASSERT_EQ(process_.waits.size(), 1u);
    EXPECT_GE(process_.waits[0].count(), 0);
    EXPECT_LE(process_.waits[0].count(), 120);
    EXPECT_EQ(process_.ends, 1);
}

// A pipe where the text file goes used to freeze the window on Enter, Esc and all.
TEST_F(CaptureWindowTest, APipeWhereTheFileGoesBeepsAndTheWindowStaysUsable) {
    ASSERT_EQ(::mkfifo((SaveFolder() + SavedFile).c_str(), 0600), 0);
    Start();
    const CapturedWarnings warnings;
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_TRUE(process_.waits.empty());
    ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.lines()[0].contains(QString::fromStdString(SaveFolder() + SavedFile)));
    QTest::keyClick(NameBox(), Qt::Key_Escape);
    EXPECT_EQ(process_.ends, 1);
}

struct LoggedFailureCase {
    const char* label;
    std::string folderTail; // after the save folder
    QString name;
    QString errorText; // the system's words, as the line must carry them
    friend void PrintTo(const LoggedFailureCase& c, std::ostream* out) { *out << c.label; }
};

class CaptureWindowLoggedFailureTest : public CaptureWindowTest,
                                       public testing::WithParamInterface<LoggedFailureCase> {};

// Every failed save writes one line with the path and the reason; the beeps stay as they were.
TEST_P(CaptureWindowLoggedFailureTest, OneLineWithThePathAndTheReason) {
    const auto& c = GetParam();
    ::mkdir((SaveFolder() + "dir.txt").c_str(), 0700); // a folder where the text file goes
    Start({{"PathSave", SaveFolder() + c.folderTail}});
    NameBox()->setText(c.name);
    const CapturedWarnings warnings;
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(process_.ends, 0);
    ASSERT_EQ(warnings.lines().size(), 1);
    const QString& line = warnings.lines()[0];
    EXPECT_TRUE(line.contains(QString::fromStdString(SaveFolder()))) << line.toStdString();
    EXPECT_TRUE(line.contains(c.errorText)) << line.toStdString();
    EXPECT_FALSE(line.contains(QChar(0x1b))) << "a control character reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CaptureWindowLoggedFailureTest,
    testing::Values(LoggedFailureCase{"missingFolder", "gone/", QStringLiteral("n"),
                                      QStringLiteral("No such file or directory")},
                    LoggedFailureCase{"controlCharacter", "", QStringLiteral("a\x1b[2Jb"),
                                      QStringLiteral("control character")},
                    LoggedFailureCase{"folderWhereTheFileGoes", "", QStringLiteral("dir"),
                                      QStringLiteral("Is a directory")}),
    [](const auto& row) { return std::string(row.param.label); });

// A pasted name with a NUL used to be cut there, and the record went into the file "a".
TEST_F(CaptureWindowTest, ANameWithANulBeepsAndWritesNothing) {
    WriteFileBytes(SaveFolder() + "a", "keep");
    Start();
    NameBox()->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    const CapturedWarnings warnings;
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_EQ(process_.ends, 0);
    EXPECT_EQ(ReadFileBytes(SaveFolder() + "a"), "keep");
    EXPECT_FALSE(PathExists(SaveFolder() + "a.txt"));
    EXPECT_EQ(warnings.lines().size(), 1);
}

// A pipe in place of the skin used to hold the start-up in the open, before any window.
TEST_F(CaptureWindowTest, APipeInPlaceOfTheSkinKeepsTheBuiltInOne) {
    const std::string pipe = folder_.path() + "/Quorvel_skin.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    skinFiles_ = {QString::fromStdString(pipe)};
    const CapturedWarnings warnings;
    Start();
    EXPECT_EQ(form_->skin().size(), QSize(261, 88));
    EXPECT_EQ(warnings.lines().size(), 1);
}

} // namespace
} // namespace quorvel::test
