// Time from the chevron's click to the note pad drawn and Esc handled, for one-line notes of the
// sizes given (bytes), on the offscreen platform; and, in a run of its own, the time one key
// typed into the open pad takes until the pad is drawn again. One run per size: the slow case is
// minutes.
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qsettings_store.h"
#include "tests/picker/scripted_folder_dialog.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"
#include "ui/main/capture_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

// One line with no place to break it, as a base64 blob or a long token is: wrapping such a line
// is where the pad's layout spends its time.
std::string OneLineNote(std::size_t bytes) {
    const std::string_view piece = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0123456789abcdefghij";
    std::string note;
    note.reserve(bytes + piece.size());
    while (note.size() < bytes) {
        note += piece;
    }
    note.resize(bytes);
    return note;
}

enum class Measure { OpenAndLeave, TypeOneKey };

double RunMs(std::size_t bytes, Measure measure) {
    const test::TempFolder folder;
    const QString file = QString::fromStdString(folder.path() + "/Quorvel.conf");
    const std::string note = OneLineNote(bytes);
    QSettingsStore(file, QStringLiteral("Settings")).Write("Note", note);

    QSettingsStore store(file, QStringLiteral("Settings"));
    test::ScriptedClipboard clipboard;
    test::FixedClock clock({2009, 12, 21, 9, 5, 7});
    PosixFileSystem files(folder.path() + "/state/append.journal");
    test::RecordingBeeper beeper;
    test::RecordingProcessControl process;
    test::RecordingCuePlayer cues;
    test::RecordingUrlOpener urls;
    test::ScriptedFolderDialog folderDialog;
    CaptureWindow form(CaptureWindowServices{store, clipboard, clock, files, beeper, process, cues,
                                             urls, folderDialog},
                       CaptureWindowStart{"", folder.path() + "/", {}});
    form.Load();
    form.ShowCentred();
    QCoreApplication::processEvents();

    auto* chevron = form.findChild<QWidget*>(QStringLiteral("notePadButton"));
    auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    // The pad is built on its first unfold.
    auto* pad = form.findChild<QPlainTextEdit*>(QStringLiteral("notePad"));
    QCoreApplication::processEvents();
    static_cast<void>(form.grab()); // draws the window and the pad now, layout included
    auto end = std::chrono::steady_clock::now();
    if (measure == Measure::TypeOneKey) {
        start = std::chrono::steady_clock::now();
        QTest::keyClick(pad, Qt::Key_X);
        static_cast<void>(pad->grab());
        end = std::chrono::steady_clock::now();
    }
    QTest::keyClick(pad, Qt::Key_Escape);
    if (measure == Measure::OpenAndLeave) {
        end = std::chrono::steady_clock::now();
    }

    const std::string kept = measure == Measure::TypeOneKey ? "x" + note : note;
    if (process.ends != 1 ||
        QSettingsStore(file, QStringLiteral("Settings")).Read("Note") != kept) {
        std::fprintf(stderr, "the run did not end with the note kept\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace
} // namespace quorvel

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::printf("%12s %14s %10s\n", "note bytes", "open+Esc ms", "key ms");
    for (int i = 1; i < argc; ++i) {
        const auto bytes = static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10));
        const double open = quorvel::RunMs(bytes, quorvel::Measure::OpenAndLeave);
        const double key = quorvel::RunMs(bytes, quorvel::Measure::TypeOneKey);
        std::printf("%12zu %14.1f %10.1f\n", bytes, open, key);
        std::fflush(stdout);
    }
    return 0;
}
