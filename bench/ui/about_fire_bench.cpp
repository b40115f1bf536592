// The frame rate and the CPU share of an open About window: run for the seconds given (5 when
// none), on the platform Qt picks (a real X server measures the display's pacing; the offscreen
// platform only the fire's own cost). With a second argument the window's last frame is saved
// there as a picture.
#include "tests/support/recorders.h"
#include "ui/about/about_dialog.h"
#include "ui/about/about_window.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("CaptureWindow"));
    mainWindow.resize(320, 88);
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow)) {
        std::fprintf(stderr, "about_fire_bench: the main window never showed\n");
        return 1;
    }
    quorvel::test::RecordingUrlOpener opener;
    quorvel::AboutWindow about([](std::string_view) {}, opener, &mainWindow);
    quorvel::AboutDialog& form = about.Get();
    form.OpenOver(255);
    // Past the first paint: ten frames drawn.
    if (!QTest::qWaitFor([&] { return form.FramesDrawn() >= 10; }, 10000)) {
        std::fprintf(stderr, "about_fire_bench: the fire drew no frames\n");
        return 1;
    }
    const std::uint64_t frames = form.FramesDrawn();
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QTest::qWait(static_cast<int>(seconds * 1000));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(form.FramesDrawn() - frames) / wall;
    std::printf("fire (%s): %.1f frames/s, %.1f %% of a core over %.1f s (screen %.1f Hz)\n",
                qPrintable(QGuiApplication::platformName()), rate,
                100.0 * (CpuSeconds() - cpu) / wall, wall, form.screen()->refreshRate());
    if (argc > 2) {
        form.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    form.CloseAbout();
    return 0;
}
