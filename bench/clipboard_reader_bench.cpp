// The xcb reader's latency from ReadText to the answer on the UI thread, against the scripted
// owner under an Xvfb of this program's own, and the memory a 20 MB answer costs.
#include "platform/xcb/xcb_clipboard_reader.h"
#include "tests/support/clipboard_owner_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xvfb_server.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace quorvel {
namespace {

// Taken once before any read: each benchmark runs several times, so a figure taken inside one
// would start from the previous run's peak.
double RssAtStartMiB = 0;

double PeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Written a line at a time, so this process never holds the owner's text itself.
std::string WriteText(const test::TempFolder& folder, std::size_t size) {
    const std::string path = folder.path() + "/owner-bytes";
    std::ofstream out(path, std::ios::binary);
    const std::string line = "Строка \xF0\x9F\x94\xA5 line\r\n";
    for (std::size_t written = 0; written < size; written += line.size()) {
        out.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), size - written)));
    }
    return path;
}

void BM_XcbReadClipboard(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner({size > 64 * 1024 ? "--mode=incr" : "--mode=text",
                                             "--bytes-file=" + WriteText(folder, size)});
    XcbClipboardReader reader;
    for (auto _ : state) {
        bool answered = false;
        std::size_t got = 0;
        reader.ReadText([&](ClipboardText text) {
            answered = true;
            got = text.readable ? text.utf8.size() : 0;
        });
        while (!answered) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (got != size) {
            state.SkipWithError("the reader's answer differs from the owner's text");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["rss_at_start_MiB"] = RssAtStartMiB;
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_XcbReadClipboard)
    ->Arg(20)
    ->Arg(20 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace quorvel

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const quorvel::test::XvfbServer server;
    const QCoreApplication application(argc, argv);
    quorvel::RssAtStartMiB = quorvel::PeakRssMiB();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
