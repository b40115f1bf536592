// What one setting's write costs while the store holds a large note: the prefix box writes
// "Prefix" at every key press, so this is the delay a typed character sees.
#include "platform/qt/qsettings_store.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace quorvel {
namespace {

// About 3 MB of Cyrillic lines, stored as the note pad stores them (CR LF).
std::string LargeNote() {
    std::string note;
    const std::string line = "Заметка, строка с запятой и \"кавычками\"\r\n";
    while (note.size() < 3 * 1024 * 1024) {
        note += line;
    }
    return note;
}

void BM_PrefixWriteWithLargeNote(benchmark::State& state) {
    test::TempFolder folder;
    QSettingsStore store(QString::fromStdString(folder.path() + "/Quorvel.conf"),
                         QStringLiteral("Settings"));
    store.Write("Note", LargeNote());
    int typed = 0;
    for (auto _ : state) {
        store.Write("Prefix", "Text-" + std::to_string(++typed));
    }
}
BENCHMARK(BM_PrefixWriteWithLargeNote)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NoteWriteLarge(benchmark::State& state) {
    test::TempFolder folder;
    QSettingsStore store(QString::fromStdString(folder.path() + "/Quorvel.conf"),
                         QStringLiteral("Settings"));
    std::string note = LargeNote();
    for (auto _ : state) {
        note.back() = note.back() == '\n' ? 'x' : '\n';
        store.Write("Note", note);
    }
}
BENCHMARK(BM_NoteWriteLarge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The start-up read: the file parsed once, with the note in it.
void BM_OpenWithLargeNote(benchmark::State& state) {
    test::TempFolder folder;
    const QString file = QString::fromStdString(folder.path() + "/Quorvel.conf");
    QSettingsStore(file, QStringLiteral("Settings")).Write("Note", LargeNote());
    for (auto _ : state) {
        QSettingsStore store(file, QStringLiteral("Settings"));
        benchmark::DoNotOptimize(store.Read("Note"));
    }
}
BENCHMARK(BM_OpenWithLargeNote)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace quorvel
