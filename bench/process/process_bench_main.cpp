// The whole process as the user meets it, Quorvel against the bare Qt reference program: under
// an Xvfb of its own with openbox managing the windows, each program is started with a 20-byte
// and a 20 MB clipboard (held by xclip), and the benchmark times exec -> window mapped, the
// focus, and Enter -> process gone with the record checked on disk. Then the peak memory, the
// idle wake-ups of an open window and, under strace, the fsync of the record. Prints Markdown.
//
//   quorvel_process_bench QUORVEL REFERENCE [--runs=N] [--idle-seconds=S]
#include "bench/process/map_focus_watch.h"
#include "bench/process/statistics.h"
#include "bench/process/thread_wakeups.h"
#include "tests/support/child_process.h"
#include "tests/support/openbox_desktop.h"
#include "tests/support/temp_folder.h"

#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::ChildProcess;
using test::ChildSpec;

constexpr std::size_t SmallBytes = 20;
constexpr std::size_t LargeBytes = 20 * 1024 * 1024;
constexpr double SaveWaitMs = 120;
// A user's Enter comes a reaction time after the window shows; by then the text is in.
constexpr int PauseMs = 300;

struct Options {
    std::string quorvel;
    std::string reference;
    int runs = 10;
    int idleSeconds = 5;
};

Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            options.runs = std::stoi(argument.substr(7));
        } else if (argument.rfind("--idle-seconds=", 0) == 0) {
            options.idleSeconds = std::stoi(argument.substr(15));
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2 || options.runs < 1 || options.idleSeconds < 1) {
        throw std::runtime_error(
            "usage: quorvel_process_bench QUORVEL REFERENCE [--runs=N] [--idle-seconds=S]");
    }
    options.quorvel = fs::absolute(paths[0]).string();
    options.reference = fs::absolute(paths[1]).string();
    return options;
}

// What would point a child at the desktop the benchmark was started from: these names, and
// every name that starts with one of the prefixes.
const std::vector<std::string> DesktopNames = {"DISPLAY", "WAYLAND_DISPLAY", "HOME",
                                               "SESSION_MANAGER", "XAUTHORITY"};
const std::vector<std::string> DesktopPrefixes = {"XDG_", "QT_", "DBUS_SESSION_BUS"};

// The environment of a child: this process's less the desktop's, plus `entries`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
    return test::EnvironmentWith(DesktopNames, entries, DesktopPrefixes);
}

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A folder of its own for each tool: home, config, cache, data and a 0700 runtime folder.
std::vector<std::string> OwnFolders(const fs::path& base, const std::string& display) {
    for (const char* folder : {"home", "config", "cache", "data", "runtime"}) {
        fs::create_directories(base / folder);
    }
    ::chmod((base / "runtime").c_str(), 0700);
    return {"DISPLAY=" + display,
            "HOME=" + (base / "home").string(),
            "XDG_CONFIG_HOME=" + (base / "config").string(),
            "XDG_CACHE_HOME=" + (base / "cache").string(),
            "XDG_DATA_HOME=" + (base / "data").string(),
            "XDG_RUNTIME_DIR=" + (base / "runtime").string()};
}

std::uintmax_t BytesIn(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

// One of the two programs: how it is started and where its records land.
struct Program {
    std::string label;
    std::string title; // of its top-level window
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    fs::path saveFolder; // holds nothing but its records
};

struct Run {
    double toMapMs = 0;
    double toFocusMs = 0; // from the map
    double enterToGoneMs = 0;
    double totalMs = 0; // exec -> gone
    double peakRssMiB = 0;
};

// One start, Enter and end. Throws std::runtime_error with what went wrong.
// `pause` holds Enter back after the focus, as a user's reaction would.
Run RunOnce(const Program& program, MapFocusWatch& watch, std::size_t textBytes,
            const std::vector<std::string>& wrapper = {}, milliseconds pause = milliseconds(0)) {
    Empty(program.saveFolder);
    watch.Forget();
    std::vector<std::string> argv = wrapper;
    argv.insert(argv.end(), program.argv.begin(), program.argv.end());
    ChildProcess child(ChildSpec{argv, program.environment, {}, std::nullopt});
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped) {
        throw std::runtime_error(program.label + ": no window mapped within 30 s");
    }
    if (!watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": the window never took the focus");
    }
    const Clock::time_point focused = Clock::now();
    std::this_thread::sleep_for(pause);
    const Clock::time_point enter = Clock::now();
    watch.PressKey(XK_Return);
    const auto exit = child.WaitUntil(enter + seconds(60));
    if (!exit) {
        throw std::runtime_error(program.label + ": still running 60 s after Enter");
    }
    if (!WIFEXITED(exit->status) || WEXITSTATUS(exit->status) != 0) {
        throw std::runtime_error(program.label + ": ended with status " +
                                 std::to_string(exit->status));
    }
    const std::uintmax_t saved = BytesIn(program.saveFolder);
    if (saved != textBytes + 2) {
        throw std::runtime_error(program.label + ": " + std::to_string(saved) +
                                 " bytes on disk after the save, not " +
                                 std::to_string(textBytes + 2));
    }
    Empty(program.saveFolder);
    Run run;
    run.toMapMs = Ms(mapped->at - child.startedAt());
    run.toFocusMs = Ms(focused - mapped->at);
    run.enterToGoneMs = Ms(exit->at - enter);
    run.totalMs = Ms(exit->at - child.startedAt());
    run.peakRssMiB = static_cast<double>(exit->usage.ru_maxrss) / 1024.0;
    return run;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "Maximum resident set size" of one run under /usr/bin/time -v, in MiB; 0 without it.
double PeakRssByTime(const Program& program, MapFocusWatch& watch, std::size_t textBytes,
                     const fs::path& report) {
    if (!fs::exists("/usr/bin/time")) {
        return 0;
    }
    RunOnce(program, watch, textBytes, {"/usr/bin/time", "-v", "-o", report.string()});
    const std::string text = ReadText(report);
    const std::string key = "Maximum resident set size (kbytes):";
    const auto at = text.find(key);
    return at == std::string::npos ? 0 : std::stod(text.substr(at + key.size())) / 1024.0;
}

// One run under strace: whether an fsync of a file in the save folder succeeded before the end.
std::string FsyncSeen(const Program& program, MapFocusWatch& watch, const fs::path& trace) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        return "not checked (no strace)";
    }
    RunOnce(program, watch, SmallBytes,
            {"strace", "-f", "-y", "-e", "trace=fsync,fdatasync", "-o", trace.string()});
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if ((line.find("fsync(") != std::string::npos ||
             line.find("fdatasync(") != std::string::npos) &&
            line.find(program.saveFolder.string()) != std::string::npos &&
            line.find(") = 0") != std::string::npos) {
            return "yes";
        }
    }
    return "**no**";
}

struct Idle {
    double perSecond = 0;
    std::string byThread;
};

// An open window left alone: its threads' wake-ups per second over `idleSeconds`.
Idle MeasureIdle(const Program& program, MapFocusWatch& watch, int idleSeconds) {
    watch.Forget();
    ChildProcess child(ChildSpec{program.argv, program.environment, {}, std::nullopt});
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped || !watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": no focused window for the idle count");
    }
    std::this_thread::sleep_for(seconds(1)); // let start-up work and the first paints settle
    const auto before = SampleThreadSwitches(child.pid());
    std::this_thread::sleep_for(seconds(idleSeconds));
    const auto after = SampleThreadSwitches(child.pid());
    child.Stop();
    Idle idle;
    long long total = 0;
    for (const auto& [name, count] : WakeupsBetween(before, after)) {
        total += count;
        idle.byThread += (idle.byThread.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    idle.perSecond = static_cast<double>(total) / idleSeconds;
    return idle;
}

// xclip holding CLIPBOARD with a file's bytes, serving every request (by INCR when large).
class ClipboardHolder final {
public:
    ClipboardHolder(const fs::path& textFile, const std::vector<std::string>& environment,
                    MapFocusWatch& watch)
        : owner_(ChildSpec{{"xclip", "-selection", "clipboard", "-loops", "0", "-quiet", "-i",
                            textFile.string()},
                           environment,
                           {},
                           std::nullopt}) {
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (watch.ClipboardOwner() == 0) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("xclip did not take the clipboard");
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
    }
    ~ClipboardHolder() { owner_.Stop(); }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

private:
    ChildProcess owner_;
};

void WriteText(const fs::path& path, std::size_t bytes) {
    // Printable lines of 64 characters, as a long copied text would be.
    std::string text;
    text.reserve(bytes);
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 abcdef.\n";
    while (text.size() < bytes) {
        text += line;
    }
    text.resize(bytes);
    std::ofstream(path, std::ios::binary) << text;
}

struct Cell {
    std::vector<double> toMap, toFocus, enterToGone, total, peakRss, enterAfterPauseToGone;
    double peakRssByTime = 0;
};

std::string Format(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Spread(const std::vector<double>& values, int decimals = 1) {
    const Summary s = Summarize(values);
    return Format(s.median, decimals) + " (" + Format(s.min, decimals) + "–" +
           Format(s.max, decimals) + ")";
}

double Median(const std::vector<double>& values) {
    return Summarize(values).median;
}

// "met" or "missed", with the margin either way.
std::string Verdict(double value, double limit, const std::string& unit) {
    const double margin = limit - value;
    std::string by = Format(std::abs(margin)) + " " + unit;
    if (limit > 0) {
        by += " (" + Format(std::abs(margin) / limit * 100.0) + " % of the limit)";
    }
    return margin >= 0 ? "**met**, " + by + " under" : "**missed**, " + by + " over";
}

int Main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    test::TempFolder temp;
    const fs::path root = temp.path();
    test::OpenboxDesktop desktop(
        [&root](const std::string& display) {
            return ChildEnvironment(OwnFolders(root / "openbox", display));
        },
        {}, seconds(10));
    MapFocusWatch watch(desktop.display());

    Program quorvel{"Quorvel",
                    "Quorvel",
                    {options.quorvel},
                    ChildEnvironment(OwnFolders(root / "quorvel", desktop.display())),
                    root / "quorvel" / "save"};
    quorvel.environment.push_back("QT_QPA_PLATFORM=xcb");
    fs::create_directories(quorvel.saveFolder);
    fs::create_directories(root / "quorvel" / "config" / "Quorvel");
    std::ofstream(root / "quorvel" / "config" / "Quorvel" / "Quorvel.conf")
        << "[Settings]\nPathSave=" << quorvel.saveFolder.string() << "/\n";

    Program reference{"Reference",
                      "Quorvel reference",
                      {options.reference},
                      ChildEnvironment(OwnFolders(root / "reference", desktop.display())),
                      root / "reference" / "save"};
    reference.environment.push_back("QT_QPA_PLATFORM=xcb");
    reference.argv.push_back((reference.saveFolder / "record.txt").string());
    fs::create_directories(reference.saveFolder);

    const std::vector<std::string> xclipEnvironment =
        ChildEnvironment(OwnFolders(root / "xclip", desktop.display()));
    const std::map<std::size_t, std::string> sizes = {{SmallBytes, "20 B"}, {LargeBytes, "20 MB"}};
    std::map<std::pair<std::string, std::size_t>, Cell> cells;
    for (const auto& [bytes, sizeName] : sizes) {
        const fs::path textFile = root / ("text-" + std::to_string(bytes));
        WriteText(textFile, bytes);
        ClipboardHolder holder(textFile, xclipEnvironment, watch);
        for (Program* program : {&quorvel, &reference}) {
            RunOnce(*program, watch, bytes); // warm the page cache and the font caches
        }
        for (int run = 0; run < options.runs; ++run) {
            // Interleaved, each program first every other run.
            Program* first = run % 2 == 0 ? &quorvel : &reference;
            Program* second = run % 2 == 0 ? &reference : &quorvel;
            for (Program* program : {first, second}) {
                const Run measured = RunOnce(*program, watch, bytes);
                Cell& cell = cells[{program->label, bytes}];
                cell.toMap.push_back(measured.toMapMs);
                cell.toFocus.push_back(measured.toFocusMs);
                cell.enterToGone.push_back(measured.enterToGoneMs);
                cell.total.push_back(measured.totalMs);
                cell.peakRss.push_back(measured.peakRssMiB);
            }
        }
        for (int run = 0; bytes == LargeBytes && run < options.runs; ++run) {
            for (Program* program : run % 2 == 0 ? std::vector{&quorvel, &reference}
                                                 : std::vector{&reference, &quorvel}) {
                cells[{program->label, bytes}].enterAfterPauseToGone.push_back(
                    RunOnce(*program, watch, bytes, {}, milliseconds(PauseMs)).enterToGoneMs);
            }
        }
        for (Program* program : {&quorvel, &reference}) {
            cells[{program->label, bytes}].peakRssByTime =
                PeakRssByTime(*program, watch, bytes, root / "time.txt");
        }
    }

    std::map<std::string, std::string> fsync;
    std::map<std::string, Idle> idle;
    {
        const fs::path textFile = root / ("text-" + std::to_string(SmallBytes));
        ClipboardHolder holder(textFile, xclipEnvironment, watch);
        for (Program* program : {&quorvel, &reference}) {
            fsync[program->label] = FsyncSeen(*program, watch, root / "strace.txt");
            idle[program->label] = MeasureIdle(*program, watch, options.idleSeconds);
        }
    }

    // --- The report ---
    auto q = [&](std::size_t bytes) -> const Cell& {
        return cells.at({"Quorvel", bytes});
    };
    auto r = [&](std::size_t bytes) -> const Cell& {
        return cells.at({"Reference", bytes});
    };
    std::cout << options.runs << " runs of each program for each clipboard, interleaved, after "
              << "one warm-up run each; Xvfb with openbox; the clipboard is held by xclip (20 MB "
              << "by INCR). Times in ms, memory in MiB: median (min–max). The ratio is Quorvel's "
              << "median over the reference's, measured in the same run.\n\n";
    std::cout << "| Figure | Clipboard | Quorvel | Reference | Ratio |\n";
    std::cout << "|---|---|---:|---:|---:|\n";
    auto row = [&](const std::string& figure, std::size_t bytes,
                   std::vector<double> Cell::*values) {
        std::cout << "| " << figure << " | " << sizes.at(bytes) << " | " << Spread(q(bytes).*values)
                  << " | " << Spread(r(bytes).*values) << " | "
                  << Format(Median(q(bytes).*values) / Median(r(bytes).*values), 2) << " |\n";
    };
    for (const auto& [bytes, sizeName] : sizes) {
        row("exec → window mapped", bytes, &Cell::toMap);
        row("mapped → focused", bytes, &Cell::toFocus);
        row("Enter → process gone", bytes, &Cell::enterToGone);
        if (bytes == LargeBytes) {
            row("Enter " + std::to_string(PauseMs) + " ms after the focus → gone", bytes,
                &Cell::enterAfterPauseToGone);
        }
        row("exec → process gone", bytes, &Cell::total);
        row("peak RSS (wait4)", bytes, &Cell::peakRss);
        std::cout << "| peak RSS (`/usr/bin/time -v`, one run) | " << sizeName << " | "
                  << Format(q(bytes).peakRssByTime) << " | " << Format(r(bytes).peakRssByTime)
                  << " | " << Format(q(bytes).peakRssByTime / r(bytes).peakRssByTime, 2) << " |\n";
    }
    std::cout << "| idle wake-ups per s (" << options.idleSeconds << " s, open window) | 20 B | "
              << Format(idle["Quorvel"].perSecond) << " | " << Format(idle["Reference"].perSecond)
              << " | "
              << (idle["Reference"].perSecond > 0
                      ? Format(idle["Quorvel"].perSecond / idle["Reference"].perSecond, 2)
                      : std::string("–"))
              << " |\n";
    std::cout << "| record fsynced (strace, one run) | 20 B | " << fsync["Quorvel"] << " | "
              << fsync["Reference"] << " | |\n\n";
    std::cout << "Enter is pressed the moment the window holds the focus, so with 20 MB "
              << "Quorvel's Enter → gone includes the rest of the clipboard transfer, which the "
              << "reference makes before its window shows; the row with Enter " << PauseMs
              << " ms later is the save alone.\n\n";
    std::cout << "Idle wake-ups of each thread, oldest first, over " << options.idleSeconds
              << " s: Quorvel " << idle["Quorvel"].byThread << "; reference "
              << idle["Reference"].byThread << ".\n\n";

    const double ref20Map = Median(r(SmallBytes).toMap);
    std::cout << "Targets (medians):\n\n";
    std::cout << "- exec → mapped, 20 B, at most 1.1 × the reference's " << Format(ref20Map)
              << " ms = " << Format(1.1 * ref20Map)
              << " ms: " << Format(Median(q(SmallBytes).toMap)) << " ms, "
              << Verdict(Median(q(SmallBytes).toMap), 1.1 * ref20Map, "ms") << ".\n";
    std::cout << "- exec → mapped, 20 MB, at most 1.1 × the reference's 20 B time = "
              << Format(1.1 * ref20Map) << " ms: " << Format(Median(q(LargeBytes).toMap)) << " ms, "
              << Verdict(Median(q(LargeBytes).toMap), 1.1 * ref20Map, "ms") << ".\n";
    for (const auto& [bytes, sizeName] : sizes) {
        const double refGone = Median(r(bytes).enterToGone);
        const double limit = 1.1 * refGone + SaveWaitMs;
        std::cout << "- Enter → gone, " << sizeName << ", at most 1.1 × the reference's "
                  << Format(refGone) << " ms + 120 ms = " << Format(limit)
                  << " ms: " << Format(Median(q(bytes).enterToGone)) << " ms, "
                  << Verdict(Median(q(bytes).enterToGone), limit, "ms")
                  << "; the record was on disk in every run, fsynced: " << fsync["Quorvel"]
                  << ".\n";
    }
    for (const auto& [bytes, sizeName] : sizes) {
        const double refTotal = Median(r(bytes).total);
        std::cout << "- (for reference, not a target) exec → gone, " << sizeName
                  << ", against 1.1 × the reference's " << Format(refTotal)
                  << " ms + 120 ms = " << Format(1.1 * refTotal + SaveWaitMs)
                  << " ms: " << Format(Median(q(bytes).total)) << " ms, "
                  << Verdict(Median(q(bytes).total), 1.1 * refTotal + SaveWaitMs, "ms") << ".\n";
    }
    const double memoryLimit = Median(r(SmallBytes).peakRss) + 1.5 * LargeBytes / 1048576.0;
    std::cout << "- peak memory, 20 MB, at most the reference's 20 B figure "
              << Format(Median(r(SmallBytes).peakRss)) << " MiB + 30 MiB = " << Format(memoryLimit)
              << " MiB: " << Format(Median(q(LargeBytes).peakRss)) << " MiB, "
              << Verdict(Median(q(LargeBytes).peakRss), memoryLimit, "MiB") << ".\n";
    std::cout << "- idle wake-ups, at most the reference's " << Format(idle["Reference"].perSecond)
              << " per s: " << Format(idle["Quorvel"].perSecond) << " per s, "
              << Verdict(idle["Quorvel"].perSecond, idle["Reference"].perSecond, "per s") << ".\n";
    desktop.StopWindowManager();
    return 0;
}

} // namespace
} // namespace quorvel::bench

int main(int argc, char** argv) {
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvel_process_bench: " << error.what() << "\n";
        return 1;
    }
}
