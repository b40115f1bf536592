#include "core/save_capture.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <string>
#include <unistd.h>

namespace quorvel {
namespace {

// The whole save on the real file system, flush to disk and the append journal included. Each
// run writes a fresh file, removed untimed.
void BM_SaveCapture(benchmark::State& state) {
    const test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/state/append.journal");
    test::RecordingBeeper beeper;
    SaveRequest request;
    request.folder = folder.withSeparator();
    request.withSource = true;
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    request.capturedText = text;
    request.sourceText = "https://example.org/page";
    int run = 0;
    for (auto _ : state) {
        request.name = "Text-21.12.2009-09.05.07-" + std::to_string(run++);
        if (!SaveCapture(request, files, beeper).Saved()) {
            state.SkipWithError("the save failed");
            break;
        }
        state.PauseTiming();
        ::unlink(TextFilePath(request).c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveCapture)
    ->Arg(1024)
    ->Arg(20 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace quorvel
