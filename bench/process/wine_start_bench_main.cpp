// The Windows program's start under wine, against the least Win32 window (a bare WS_POPUP that
// maps and waits): exec -> window mapped under an already running wineserver, both programs once
// a round, the order reversed every other round, after one warm-up run each. Run on the wine
// desktop of tests/windows_e2e (bench/parts/50-windows.sh brings it up); prints Markdown.
//
//   quorvel_wine_start_bench QUORVEL_EXE BARE_EXE [--runs=N] [--title=TITLE]
//                            [--bare-title=TITLE]
//
// A third program, the bare window with one line of text ("BARE_EXE text"), shows what of the
// difference is wine's font set-up, which any window with words pays; a fourth, the bare window
// that first loads comctl32's classes and asks the shell for a known folder ("BARE_EXE
// controls"), what any window of common controls with its files in the user's folders pays.
#include "bench/process/map_focus_watch.h"
#include "bench/process/statistics.h"
#include "tests/support/child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::ChildSpec;

// Far past any start, so that a program that never maps is reported, not waited for.
constexpr std::chrono::seconds MapPatience{60};
constexpr double Goal = 1.2;

struct Program {
    std::string label;
    std::vector<std::string> command; // after "wine"
    std::string title;
    std::vector<double> toMapMs;
    int missed = 0;
};

struct Options {
    Program quorvel{"quorvel.exe", {}, "Quorvel", {}, 0};
    Program bare{"bare Win32 window", {}, "Quorvel bare window", {}, 0};
    Program text{"bare window with a line of text", {}, "Quorvel bare window", {}, 0};
    Program controls{
        "bare window after comctl32 and a known folder", {}, "Quorvel bare window", {}, 0};
    int runs = 20;
};

Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            options.runs = std::stoi(argument.substr(7));
        } else if (argument.rfind("--title=", 0) == 0) {
            options.quorvel.title = argument.substr(8);
        } else if (argument.rfind("--bare-title=", 0) == 0) {
            options.bare.title = argument.substr(13);
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2 || options.runs < 1) {
        throw std::runtime_error("usage: quorvel_wine_start_bench QUORVEL_EXE BARE_EXE [--runs=N] "
                                 "[--title=TITLE] [--bare-title=TITLE]");
    }
    options.quorvel.command = {fs::absolute(paths[0]).string()};
    options.bare.command = {fs::absolute(paths[1]).string()};
    options.text.command = {fs::absolute(paths[1]).string(), "text"};
    options.text.title = options.bare.title;
    options.controls.command = {fs::absolute(paths[1]).string(), "controls"};
    options.controls.title = options.bare.title;
    return options;
}

std::vector<std::string> ThisEnvironment() {
    return test::EnvironmentWith({}, {});
}

// One start: the time from just before fork to the MapNotify of the window titled as the
// program's; the program is then killed, as its end is not measured here.
std::optional<double> StartOnce(const Program& program, MapFocusWatch& watch,
                                const std::string& logPath) {
    watch.Forget();
    std::vector<std::string> argv{"wine"};
    argv.insert(argv.end(), program.command.begin(), program.command.end());
    ChildProcess child(ChildSpec{argv, ThisEnvironment(), logPath, {}});
    const auto mapped = watch.WaitForMap(program.title, Clock::now() + MapPatience);
    std::optional<double> ms;
    if (mapped) {
        ms = std::chrono::duration<double, std::milli>(mapped->at - child.startedAt()).count();
    }
    child.Kill(SIGKILL);
    child.WaitUntil(Clock::now() + MapPatience);
    return ms;
}

std::string Format(double value, int decimals) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

std::string Spread(const std::vector<double>& values) {
    if (values.empty()) {
        return "–";
    }
    const Summary summary = Summarize(values);
    return Format(summary.median, 1) + " (" + Format(summary.min, 1) + "–" +
           Format(summary.max, 1) + ")";
}

int Run(int argc, char** argv) {
    Options options = Parse(argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || std::getenv("WINEPREFIX") == nullptr) {
        throw std::runtime_error("run on the wine desktop: DISPLAY and WINEPREFIX must be set");
    }
    MapFocusWatch watch(display);
    const std::string logPath = (fs::temp_directory_path() / "quorvel-wine-bench.log").string();
    std::vector<Program*> programs{&options.quorvel, &options.bare, &options.text,
                                   &options.controls};
    for (Program* program : programs) {
        StartOnce(*program, watch, logPath); // warms the page cache and wine's own start
    }
    // Every program once a round: in one order, turned by one every second round, and in the
    // reverse of it the round after, so that each goes first as often as another. A round's
    // starts share the machine's load of that moment, which the paired ratio divides out.
    const std::size_t count = programs.size();
    std::vector<std::vector<std::optional<double>>> rounds;
    for (int run = 0; run < options.runs; ++run) {
        std::vector<std::optional<double>> measured(count);
        const auto turn = static_cast<std::size_t>(run / 2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t place = run % 2 == 0 ? i : count - 1 - i;
            const std::size_t which = (place + turn) % count;
            measured[which] = StartOnce(*programs[which], watch, logPath);
        }
        for (std::size_t which = 0; which < count; ++which) {
            if (measured[which]) {
                programs[which]->toMapMs.push_back(*measured[which]);
            } else {
                ++programs[which]->missed;
            }
        }
        rounds.push_back(std::move(measured));
    }
    // quorvel.exe's time over the reference's, in the rounds where both mapped.
    auto paired = [&](std::size_t reference) {
        std::vector<double> ours;
        std::vector<double> theirs;
        for (const auto& round : rounds) {
            if (round[0] && round[reference]) {
                ours.push_back(*round[0]);
                theirs.push_back(*round[reference]);
            }
        }
        return SummarizeRatios(PairedRatios(ours, theirs));
    };

    std::cout << options.runs << " rounds, each program once a round in an order turned every "
              << "second round and reversed every other one, after one warm-up run each, under a "
                 "running wineserver "
              << "(`wineserver -p`) on Xvfb with openbox. exec → mapped is fork/exec of "
              << "`wine PROGRAM` to the MapNotify of its window on the root window. Times in ms: "
              << "median (min–max). The ratio is paired: quorvel.exe's time over the other "
              << "program's in the same round, its median over the rounds [10th–90th "
              << "percentile].\n\n";
    std::cout << "| Program | exec → window mapped | Ratio of quorvel.exe's |\n|---|---:|---:|\n";
    for (std::size_t which = 0; which < count; ++which) {
        std::cout << "| " << programs[which]->label << " | " << Spread(programs[which]->toMapMs)
                  << " | ";
        if (which > 0) {
            const RatioSummary ratio = paired(which);
            std::cout << Format(ratio.median, 2) << " [" << Format(ratio.low, 2) << "–"
                      << Format(ratio.high, 2) << "]";
        }
        std::cout << " |\n";
    }
    std::cout << "\n";
    for (const Program* program : programs) {
        if (program->missed > 0) {
            std::cout << "- " << program->label << ": no window titled \"" << program->title
                      << "\" within " << MapPatience.count() << " s in " << program->missed
                      << " of " << options.runs << " runs.\n";
        }
    }
    const RatioSummary ratio = paired(1);
    const Summary quorvel = Summarize(options.quorvel.toMapMs);
    const Summary bare = Summarize(options.bare.toMapMs);
    std::cout << "- Target: exec → window mapped at most " << Format(Goal, 1)
              << " × the bare window's: paired ratio " << Format(ratio.median, 2) << " ["
              << Format(ratio.low, 2) << "–" << Format(ratio.high, 2) << "] over " << ratio.rounds
              << " rounds (" << Format(quorvel.median, 1) << " ms against "
              << Format(bare.median, 1) << " ms), **"
              << (ratio.rounds == 0 ? "not measured" : RatioVerdict(ratio, Goal)) << "**.\n";
    return 0;
}

} // namespace
} // namespace quorvel::bench

int main(int argc, char** argv) {
    try {
        return quorvel::bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvel_wine_start_bench: " << error.what() << "\n";
        return 1;
    }
}
