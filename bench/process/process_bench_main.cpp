// The whole process as the user meets it, Quorvel against the bare Qt reference program: under
// an Xvfb of its own with openbox managing the windows, each program is started with a 20-byte
// and a 20 MB clipboard (held by xclip), and the benchmark times exec -> window mapped, the
// focus, Enter -> record on disk and Enter -> process gone. Then the peak memory, the idle
// wake-ups of an open window and, under strace, the fsync of the record. Every program runs with
// a session bus (a dbus-daemon of the run's own), as on a desktop: without one Qt starts a bus
// of its own at every start. Prints Markdown with each target and its ratio.
//
//   quorvel_process_bench QUORVEL REFERENCE [--runs=N] [--idle-seconds=S] [--baseline=QUORVEL]
//
// --baseline adds another Quorvel build, measured interleaved with the rest: a change's before
// and after in one run.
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
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::ChildProcess;
using test::ChildSpec;

// The two clipboard sizes are also map keys: cells are filled and read back by these exact values.
// Reports call the larger one 20 MB, though it is 20 MiB, 20971520 bytes.
constexpr std::size_t SmallBytes = 20;
constexpr std::size_t LargeBytes = 20 * 1024 * 1024;
// The fixed allowance in the limit for Enter to process gone, added to 1.1 times the reference's
// own time in the report.
constexpr double SaveWaitMs = 120;
// A user's Enter comes a reaction time after the window shows; by then the text is in.
constexpr int PauseMs = 300;

// The three paths are made absolute by Parse, so they keep their meaning whatever folder a child
// runs in. Both numbers must be at least 1, as they bound loops and divide counts later.
struct Options {
    std::string quorvel;
    std::string reference;
    int runs = 10;
    int idleSeconds = 5;
    std::string baseline; // another Quorvel build to compare with, or empty
};

// Options and paths may come in any order. An argument that matches none of the three prefixes
// counts as a path, so a misspelled option such as --run=5 beside two real paths makes three and
// ends in the usage error. A number that std::stoi cannot read throws as well, and main reports
// it.
Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // rfind with position 0 can match only at the start, so this is a prefix test; 7 is the
        // length of the prefix, and 15 and 11 are those of the other two.
        if (argument.rfind("--runs=", 0) == 0) {
            options.runs = std::stoi(argument.substr(7));
        } else if (argument.rfind("--idle-seconds=", 0) == 0) {
            options.idleSeconds = std::stoi(argument.substr(15));
        } else if (argument.rfind("--baseline=", 0) == 0) {
            options.baseline = fs::absolute(argument.substr(11)).string();
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2 || options.runs < 1 || options.idleSeconds < 1) {
        throw std::runtime_error(
            "usage: quorvel_process_bench QUORVEL REFERENCE [--runs=N] [--idle-seconds=S] "
            "[--baseline=QUORVEL]");
    }
    options.quorvel = fs::absolute(paths[0]).string();
    options.reference = fs::absolute(paths[1]).string();
    return options;
}

// What would point a child at the desktop the benchmark was started from: these names, and
// every name that starts with one of the prefixes.
const std::vector<std::string> DesktopNames = {"DISPLAY", "WAYLAND_DISPLAY", "HOME",
                                               "SESSION_MANAGER", "XAUTHORITY"};
// QT_ also strips QT_QPA_PLATFORM, and DBUS_SESSION_BUS strips the address of the desktop's bus.
// Both are therefore appended again, with the run's own values, after ChildEnvironment has built
// the list.
const std::vector<std::string> DesktopPrefixes = {"XDG_", "QT_", "DBUS_SESSION_BUS"};

// The environment of a child: this process's less the desktop's, plus `entries`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
    return test::EnvironmentWith(DesktopNames, entries, DesktopPrefixes);
}

// The count stays fractional, so differences well below a millisecond survive into the medians.
double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A folder of its own for each tool: home, config, cache, data and a 0700 runtime folder.
std::vector<std::string> OwnFolders(const fs::path& base, const std::string& display) {
    // Existing folders are accepted, so calling this again for the same base is harmless. The
    // folders exist by the time the variables naming them are returned.
    for (const char* folder : {"home", "config", "cache", "data", "runtime"}) {
        fs::create_directories(base / folder);
    }
    ::chmod((base / "runtime").c_str(), 0700);
    // DISPLAY, HOME and the XDG_ names are among those ChildEnvironment removes, so these entries
    // replace the desktop's values instead of standing beside them.
    return {"DISPLAY=" + display,
            "HOME=" + (base / "home").string(),
            "XDG_CONFIG_HOME=" + (base / "config").string(),
            "XDG_CACHE_HOME=" + (base / "cache").string(),
            "XDG_DATA_HOME=" + (base / "data").string(),
            "XDG_RUNTIME_DIR=" + (base / "runtime").string()};
}

// Adds up the regular files at any depth, so the caller needs no record's name. That works because
// a save folder holds records alone; the folder must exist, or the iterator throws.
std::uintmax_t BytesIn(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

// Clears the contents but keeps the folder itself, which the next start saves into and BytesIn
// iterates over.
void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

// One of the two programs: how it is started and where its records land.
struct Program {
    // The label does more than head a column: it is the key under which this program's results are
    // stored and looked up, so it must differ between programs.
    std::string label;
    std::string title; // of its top-level window
    // The command without a wrapper; RunOnce puts one in front when it is asked to.
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    fs::path saveFolder; // holds nothing but its records
};

// The stages add up: execToDiskMs is toMapMs plus toFocusMs, the pause before Enter and
// keyToDiskMs. With 80 to the map, 10 to the focus, no pause and 15 to the disk, it is 105.
struct Run {
    double toMapMs = 0;
    double toFocusMs = 0;    // from the map
    double keyToDiskMs = 0;  // Enter -> the whole record in the save folder
    double execToDiskMs = 0; // exec -> the record on disk: the first key taken
    double enterToGoneMs = 0;
    double totalMs = 0; // exec -> gone
    double peakRssMiB = 0;
};

// One start, Enter and end. Throws std::runtime_error with what went wrong.
// `pause` holds Enter back after the focus, as a user's reaction would.
Run RunOnce(const Program& program, MapFocusWatch& watch, std::size_t textBytes,
            const std::vector<std::string>& wrapper = {}, milliseconds pause = milliseconds(0)) {
    // A record left by an earlier start would be added to this one's size, and the exact
    // comparison below would then fail.
    Empty(program.saveFolder);
    // Must come before the start: afterwards it could drop the very map event this run waits for,
    // and without it a window of an earlier run could answer the wait.
    watch.Forget();
    // The wrapper's words come first, giving for example /usr/bin/time -v -o FILE PROGRAM. The
    // child is then the wrapper, so the exit status checked below is the one the wrapper passes
    // on.
    std::vector<std::string> argv = wrapper;
    argv.insert(argv.end(), program.argv.begin(), program.argv.end());
    ChildProcess child(ChildSpec{argv, program.environment, {}, std::nullopt});
    // The limit counts from the start of the child, not from this call, and the one for the focus
    // counts from the map.
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped) {
        throw std::runtime_error(program.label + ": no window mapped within 30 s");
    }
    if (!watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": the window never took the focus");
    }
    // Taken when the wait returns, so toFocusMs includes the time the watch needs to notice the
    // focus.
    const Clock::time_point focused = Clock::now();
    std::this_thread::sleep_for(pause);
    // Read before the key is sent, so the cost of sending it is part of the measured times.
    const Clock::time_point enter = Clock::now();
    watch.PressKey(XK_Return);
    // The record's whole size in the folder is the moment the key was taken; the program's end
    // comes 120 ms later.
    std::optional<Clock::time_point> onDisk;
    // Ends at whichever comes first: the whole record, the end of the process or 60 s after Enter.
    // In the last two cases onDisk stays empty and the checks below decide.
    for (const Clock::time_point deadline = enter + seconds(60);
         Clock::now() < deadline && child.Running();) {
        // A finished record is two bytes longer than the clipboard text: 22 bytes for 20, and
        // 20971522 for 20971520. Comparing for equality keeps a half-written record from counting.
        if (BytesIn(program.saveFolder) == textBytes + 2) {
            onDisk = Clock::now();
            break;
        }
        // This nap bounds how finely the moment of the record can be told, while keeping the poll
        // from occupying a core beside the program it measures.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Shares the deadline of the loop above, so a program gets 60 s from Enter in total, not 60 s
    // for the record and 60 s more for its end.
    const auto exit = child.WaitUntil(enter + seconds(60));
    if (!exit) {
        throw std::runtime_error(program.label + ": still running 60 s after Enter");
    }
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a program
    // killed by a signal is rejected here too.
    if (!WIFEXITED(exit->status) || WEXITSTATUS(exit->status) != 0) {
        throw std::runtime_error(program.label + ": ended with status " +
                                 std::to_string(exit->status));
    }
    // Measured again after the end, because the loop may have stopped at the exit without seeing
    // the record, and a record seen whole could still have changed. A wrong size throws, so no
    // time is recorded for a failed save.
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
    // When the program ended before a poll caught the record, the exit stands in. The size check
    // has shown the record to be there by then, so this is an upper bound.
    const Clock::time_point taken = onDisk.value_or(exit->at);
    run.keyToDiskMs = Ms(taken - enter);
    run.execToDiskMs = Ms(taken - child.startedAt());
    run.totalMs = Ms(exit->at - child.startedAt());
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MiB.
    run.peakRssMiB = static_cast<double>(exit->usage.ru_maxrss) / 1024.0;
    return run;
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "Maximum resident set size" of one run under /usr/bin/time -v, in MiB; 0 without it.
double PeakRssByTime(const Program& program, MapFocusWatch& watch, std::size_t textBytes,
                     const fs::path& report) {
    // A missing tool is no failure: the figure is then 0 and the rest of the benchmark goes on.
    if (!fs::exists("/usr/bin/time")) {
        return 0;
    }
    // Goes through RunOnce for its Enter and its checks of the record; the times are dropped,
    // since the wrapper's own start would be in them.
    RunOnce(program, watch, textBytes, {"/usr/bin/time", "-v", "-o", report.string()});
    const std::string text = ReadText(report);
    const std::string key = "Maximum resident set size (kbytes):";
    const auto at = text.find(key);
    // stod skips the blank after the colon and stops at the end of the number, so the lines that
    // follow do not matter. A report without the key gives 0.
    return at == std::string::npos ? 0 : std::stod(text.substr(at + key.size())) / 1024.0;
}

// One run under strace: whether an fsync of a file in the save folder succeeded before the end.
std::string FsyncSeen(const Program& program, MapFocusWatch& watch, const fs::path& trace) {
    // Asks the shell whether strace is on the PATH, so that its absence becomes a word in the
    // table and not a failed run.
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        return "not checked (no strace)";
    }
    // -f follows threads and child processes, so a sync made off the main thread is seen too. -y
    // prints the path beside each descriptor, as in fsync(7</folder/save/file>) = 0, and the
    // search for the save folder below depends on it.
    RunOnce(program, watch, SmallBytes,
            {"strace", "-f", "-y", "-e", "trace=fsync,fdatasync", "-o", trace.string()});
    std::ifstream in(trace);
    std::string line;
    // The call, the folder and the result must stand on the same line, so a sync of some other
    // file or one that failed does not count. Both names are searched for because "fdatasync("
    // does not contain "fsync(".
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

// byThread holds the raw counts of the whole interval, as "name 10, other 2", while perSecond is
// their sum divided by its length.
struct Idle {
    double perSecond = 0;
    std::string byThread;
};

// An open window left alone: its threads' wake-ups per second over `idleSeconds`.
Idle MeasureIdle(const Program& program, MapFocusWatch& watch, int idleSeconds) {
    // Enter is not pressed here, so the program stays open until Stop ends it, and what is counted
    // is the window's own activity.
    watch.Forget();
    ChildProcess child(ChildSpec{program.argv, program.environment, {}, std::nullopt});
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped || !watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": no focused window for the idle count");
    }
    std::this_thread::sleep_for(seconds(1)); // let start-up work and the first paints settle
    // The samples enclose just the sleep; waiting for the window, the focus and the settling
    // second stay outside the count.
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
    // The cast comes before the division to keep the fraction: 12 wake-ups in 5 s are 2.4 per
    // second, not 2.
    idle.perSecond = static_cast<double>(total) / idleSeconds;
    return idle;
}

// The process's CPU time so far (user and system, all threads), in seconds, from /proc.
double CpuSeconds(pid_t pid) {
    // The pid must belong to a process that has not been reaped, or there is no such file to
    // parse. MeasureAbout therefore calls this before it stops the child.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which may hold spaces, close with ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    // Counting starts at 3 because the pid and the name, fields 1 and 2, were cut off: for "1234
    // (my app) S 1 ..." the first word read is S. The search from the right copes with a ')'
    // inside the name.
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) { // utime, stime
            ticks += std::stoll(field);
        }
    }
    // utime and stime are in clock ticks: at 100 ticks a second, 250 of them are 2.5 s.
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// cpuShare is a fraction, so 0.02 means 2 %; the report multiplies it by 100. Several busy threads
// together can take it above 1.
struct AboutOpen {
    double cpuShare = 0; // of one core
    double wakeupsPerSecond = 0;
    std::string byThread;
};

// Quorvel's About window open with its fire running: the settings tool unfolds the panel, the
// icon there opens About; then the process's CPU share and its threads' wake-ups.
AboutOpen MeasureAbout(const Program& program, MapFocusWatch& watch, int measuredSeconds) {
    // Drops the maps of earlier windows before the program starts; the second call further down
    // does the same for the main window before About is awaited.
    watch.Forget();
    ChildProcess child(ChildSpec{program.argv, program.environment, {}, std::nullopt});
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped || !watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": no focused window for the About count");
    }
    watch.Forget();
    // Both clicks use fixed pixel positions inside the client window, so a change of the window's
    // layout has to be followed here; a miss shows up as the error that About did not open.
    watch.ClickAt(mapped->client, 18, 66); // the settings button, a tool
    // Gives the panel time to unfold, as the second click aims at an icon that lies inside it.
    std::this_thread::sleep_for(milliseconds(300));
    watch.ClickAt(mapped->client, 232, 172); // the About button, the icon in the panel
    if (!watch.WaitForMap("About Quorvel", Clock::now() + seconds(10))) {
        throw std::runtime_error(program.label + ": the About window did not open");
    }
    std::this_thread::sleep_for(seconds(1)); // past the first paints
    // The CPU readings lie inside the two thread samples and close to the sleep, so both figures
    // cover nearly the same interval.
    const auto before = SampleThreadSwitches(child.pid());
    const double cpuBefore = CpuSeconds(child.pid());
    std::this_thread::sleep_for(seconds(measuredSeconds));
    const auto after = SampleThreadSwitches(child.pid());
    const double cpuAfter = CpuSeconds(child.pid());
    child.Stop();
    AboutOpen about;
    long long total = 0;
    for (const auto& [name, count] : WakeupsBetween(before, after)) {
        total += count;
        about.byThread += (about.byThread.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    about.wakeupsPerSecond = static_cast<double>(total) / measuredSeconds;
    // For example 0.05 s of CPU time over 5 s is 0.01, printed as 1.0 %.
    about.cpuShare = (cpuAfter - cpuBefore) / measuredSeconds;
    return about;
}

// xclip holding CLIPBOARD with a file's bytes, serving every request (by INCR when large).
class ClipboardHolder final {
public:
    // With -loops 0 xclip answers any number of requests, as one holder serves many runs. -quiet
    // keeps it in the foreground, so the child process held here is the real owner and stopping it
    // ends the ownership.
    ClipboardHolder(const fs::path& textFile, const std::vector<std::string>& environment,
                    MapFocusWatch& watch)
        : owner_(ChildSpec{{"xclip", "-selection", "clipboard", "-loops", "0", "-quiet", "-i",
                            textFile.string()},
                           environment,
                           {},
                           std::nullopt}) {
        const Clock::time_point deadline = Clock::now() + seconds(10);
        // Accepts any owner, so an earlier holder must be gone before a new one is made, or the
        // wait would end at once. In Main the scopes of the holders do not overlap.
        while (watch.ClipboardOwner() == 0) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("xclip did not take the clipboard");
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
    }
    // The X server clears a selection when its owner's connection closes, so CLIPBOARD becomes
    // free for the next holder.
    ~ClipboardHolder() { owner_.Stop(); }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

private:
    ChildProcess owner_;
};

void WriteText(const fs::path& path, std::size_t bytes) {
    // Printable lines of 64 characters, as a long copied text would be.
    std::string text;
    // Whole lines are added until the size is reached and the excess is cut. For 20 bytes one line
    // of 64 is cut to "The quick brown fox "; 20 MiB are exactly 327680 lines, with nothing to
    // cut.
    text.reserve(bytes);
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 abcdef.\n";
    while (text.size() < bytes) {
        text += line;
    }
    text.resize(bytes);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // xclip opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// The results of one program at one clipboard size. Each vector gets one value per round, in the
// order of the rounds, so equal positions in two cells come from the same round; the paired ratios
// rely on that.
struct Cell {
    std::vector<double> toMap, toFocus, execToDisk, enterToGone, total, peakRss;
    std::vector<double> pausedKeyToDisk, pausedEnterToGone; // Enter 300 ms after the focus
    double peakRssByTime = 0;
};

// Fixed notation with the given number of decimals: 12.345 gives "12.3" by default and "12.35" or
// "12.34" with two, as the stored binary value rounds. Text beyond 31 characters is cut.
std::string Format(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Gives the median with the extremes behind it, as in "12.3 (11.0–15.2)".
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
    // A value equal to the limit is met. For 4.2 against 5 ms the margin is 0.8 and the text is
    // "**met**, 0.8 ms (16.0 % of the limit) under".
    const double margin = limit - value;
    std::string by = Format(std::abs(margin)) + " " + unit;
    // The limit can itself be measured, such as the reference's idle wake-ups, and may then be 0;
    // the percentage is left out instead of dividing by it.
    if (limit > 0) {
        by += " (" + Format(std::abs(margin) / limit * 100.0) + " % of the limit)";
    }
    return margin >= 0 ? "**met**, " + by + " under" : "**missed**, " + by + " over";
}

// A session bus of the run's own, as every desktop has one: without it Qt would start
// dbus-launch at each start of each program measured.
class SessionBus final {
public:
    // OwnFolders creates the folder while the daemon's environment is built, so the place for the
    // socket exists before the daemon starts. --nofork keeps the daemon as this object's direct
    // child, which Running and Stop need.
    SessionBus(const fs::path& folder, const std::string& display)
        : socket_(folder / "bus"),
          daemon_(ChildSpec{{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                             "--address=unix:path=" + socket_.string()},
                            ChildEnvironment(OwnFolders(folder, display)),
                            {},
                            std::nullopt}) {
        // The socket file is the sign that the daemon is up. Checking Running as well reports a
        // daemon that ended early at once, not after the full 10 s.
        for (const Clock::time_point deadline = Clock::now() + seconds(10); !fs::exists(socket_);) {
            if (Clock::now() > deadline || !daemon_.Running()) {
                throw std::runtime_error("dbus-daemon did not come up");
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
    }
    ~SessionBus() { daemon_.Stop(); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Must name the same socket as the daemon's --address argument; both are built from socket_.
    std::string Variable() const {
        return "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket_.string();
    }

private:
    // Declared before daemon_ because members are built in this order and the daemon's arguments
    // already read the path.
    fs::path socket_;
    ChildProcess daemon_;
};

// A Quorvel whose settings point its records at its own save folder, with sounds on or off.
Program QuorvelProgram(const std::string& label, const std::string& path, const fs::path& base,
                       const std::string& display, const std::string& bus, bool sounds) {
    // With a base of its own, each variant keeps its settings, cache and records apart, even where
    // two of them run the same executable.
    Program program{
        label, "Quorvel", {path}, ChildEnvironment(OwnFolders(base, display)), base / "save"};
    // Added after ChildEnvironment, which strips names starting with QT_. It makes Qt use X11,
    // where the watch can see the window.
    program.environment.push_back("QT_QPA_PLATFORM=xcb");
    program.environment.push_back(bus);
    fs::create_directories(program.saveFolder);
    fs::create_directories(base / "config" / "Quorvel");
    // Lies below the XDG_CONFIG_HOME that OwnFolders set, and has to be written before the first
    // start. PathSave ends in a slash and points at the folder where RunOnce looks for the record.
    std::ofstream(base / "config" / "Quorvel" / "Quorvel.conf")
        << "[Settings]\nPathSave=" << program.saveFolder.string()
        << "/\nSounds=" << (sounds ? 1 : 0) << "\n";
    return program;
}

// Measures everything first and prints afterwards. The order of the locals matters, as they are
// destroyed in reverse: the watch's connection closes before the desktop goes, the desktop before
// the bus it uses, and the temporary folder that holds their files goes last.
int Main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    test::TempFolder temp;
    const fs::path root = temp.path();
    // The session bus every program measured talks to, as on a desktop; made for the display
    // once the X server is up, before openbox starts.
    std::optional<SessionBus> bus;
    test::OpenboxDesktop desktop(
        [&root, &bus](const std::string& display) {
            // The display's name is first known inside this callback, so the bus is made here and
            // not beside its declaration. The code below reads bus without a check and relies on
            // the callback having run.
            bus.emplace(root / "bus", display);
            std::vector<std::string> environment =
                ChildEnvironment(OwnFolders(root / "openbox", display));
            environment.push_back(bus->Variable());
            return environment;
        },
        {}, seconds(10));
    // Needs the running X server, so it comes after the desktop; this one connection serves every
    // measurement.
    MapFocusWatch watch(desktop.display());

    const std::string QuorvelLabel = "Quorvel";
    const std::string SoundsLabel = "Quorvel, sounds on";
    const std::string ReferenceLabel = "Reference";
    const std::string BaselineLabel = "Baseline";
    // The order of this list is the order of the table columns and the starting order of the
    // rounds.
    std::vector<Program> programs;
    programs.push_back(QuorvelProgram(QuorvelLabel, options.quorvel, root / "quorvel",
                                      desktop.display(), bus->Variable(), false));
    programs.push_back(QuorvelProgram(SoundsLabel, options.quorvel, root / "quorvel-sounds",
                                      desktop.display(), bus->Variable(), true));
    if (!options.baseline.empty()) {
        programs.push_back(QuorvelProgram(BaselineLabel, options.baseline, root / "baseline",
                                          desktop.display(), bus->Variable(), false));
    }
    {
        // The label must stay equal to ReferenceLabel: the report looks the cells up by that
        // constant, and the About measurement skips this program by comparing with it.
        Program reference{"Reference",
                          "Quorvel reference",
                          {options.reference},
                          ChildEnvironment(OwnFolders(root / "reference", desktop.display())),
                          root / "reference" / "save"};
        reference.environment.push_back("QT_QPA_PLATFORM=xcb");
        reference.environment.push_back(bus->Variable());
        // The reference gets its target file as an argument instead of a settings file. It lies in
        // the save folder, so RunOnce can check both kinds of program alike.
        reference.argv.push_back((reference.saveFolder / "record.txt").string());
        fs::create_directories(reference.saveFolder);
        programs.push_back(reference);
    }
    std::vector<std::string> xclipEnvironment =
        ChildEnvironment(OwnFolders(root / "xclip", desktop.display()));
    xclipEnvironment.push_back(bus->Variable());
    // Being a sorted map, it gives the 20-byte clipboard first, both when measuring and in the
    // report.
    const std::map<std::size_t, std::string> sizes = {{SmallBytes, "20 B"}, {LargeBytes, "20 MB"}};
    std::map<std::pair<std::string, std::size_t>, Cell> cells;
    // Each round runs every program once: in one order, turned by one every second round, and
    // in the reverse of it the round after, so that of any two programs each goes first as often
    // as the other and a round's ratio is not the order's.
    auto rounds = [&](const std::function<void(Program&, int)>& each) {
        const std::size_t count = programs.size();
        for (int run = 0; run < options.runs; ++run) {
            // With programs A, B and C the rounds run A B C, C B A, B C A, A C B: the turn grows
            // after each pair of rounds, and the odd round of a pair is its mirror image.
            const auto turn = static_cast<std::size_t>(run / 2);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t place = run % 2 == 0 ? i : count - 1 - i;
                each(programs[(place + turn) % count], run);
            }
        }
    };
    for (const auto& [bytes, sizeName] : sizes) {
        const fs::path textFile = root / ("text-" + std::to_string(bytes));
        WriteText(textFile, bytes);
        // Lives for the whole pass over one size, so the runs below share one owner, and it is
        // gone before the next size needs the clipboard.
        ClipboardHolder holder(textFile, xclipEnvironment, watch);
        for (Program& each : programs) {
            RunOnce(each, watch, bytes); // warm the page cache and the font caches
        }
        // Enter follows the focus at once here. The figures from exec and the peak memory come
        // from these runs, as a pause would be contained in the totals.
        rounds([&](Program& each, int) {
            const Run measured = RunOnce(each, watch, bytes);
            Cell& cell = cells[{each.label, bytes}];
            cell.toMap.push_back(measured.toMapMs);
            cell.toFocus.push_back(measured.toFocusMs);
            cell.execToDisk.push_back(measured.execToDiskMs);
            cell.enterToGone.push_back(measured.enterToGoneMs);
            cell.total.push_back(measured.totalMs);
            cell.peakRss.push_back(measured.peakRssMiB);
        });
        // A separate set of rounds with Enter held back, so that a transfer of the clipboard still
        // under way at the focus does not weigh on the time of the save.
        rounds([&](Program& each, int) {
            const Run measured = RunOnce(each, watch, bytes, {}, milliseconds(PauseMs));
            Cell& cell = cells[{each.label, bytes}];
            cell.pausedKeyToDisk.push_back(measured.keyToDiskMs);
            cell.pausedEnterToGone.push_back(measured.enterToGoneMs);
        });
        for (Program& each : programs) {
            cells[{each.label, bytes}].peakRssByTime =
                PeakRssByTime(each, watch, bytes, root / "time.txt");
        }
    }

    std::map<std::string, std::string> fsync;
    std::map<std::string, Idle> idle;
    std::map<std::string, AboutOpen> about;
    {
        // This file was written by the loop over the sizes above and is still in the temporary
        // folder.
        const fs::path textFile = root / ("text-" + std::to_string(SmallBytes));
        ClipboardHolder holder(textFile, xclipEnvironment, watch);
        for (Program& each : programs) {
            fsync[each.label] = FsyncSeen(each, watch, root / "strace.txt");
            idle[each.label] = MeasureIdle(each, watch, options.idleSeconds);
            // The reference has no About window to open, so it gets no entry in this map; the
            // report has to print its column without looking one up.
            if (each.label != ReferenceLabel) {
                about[each.label] = MeasureAbout(each, watch, options.idleSeconds);
            }
        }
    }

    // --- The report ---
    auto cell = [&](const std::string& label, std::size_t bytes) -> const Cell& {
        // at() throws for an unknown label or size, where operator[] would quietly add an empty
        // cell.
        return cells.at({label, bytes});
    };
    std::cout
        << options.runs << " rounds for each clipboard, each program once a round, in an "
        << "order reversed every other round (of two programs each goes first as often), after one "
        << "warm-up run each; Xvfb with openbox and a "
        << "session bus; the clipboard is held by xclip (20 MB by INCR). Times in ms, memory "
        << "in MiB: median (min–max). The ratio is paired: Quorvel's figure over the "
        << "reference's in the same round, its median over the rounds [10th–90th "
        << "percentile].\n\n";
    std::cout << "| Figure | Clipboard |";
    for (const Program& each : programs) {
        std::cout << " " << each.label << " |";
    }
    std::cout << " Ratio |\n|---|---|";
    // One column more than there are programs, for the ratio: three programs make four
    // right-aligned columns.
    for (std::size_t i = 0; i <= programs.size(); ++i) {
        std::cout << "---:|";
    }
    std::cout << "\n";
    auto row = [&](const std::string& figure, std::size_t bytes,
                   std::vector<double> Cell::*values) {
        // The pointer to member picks which vector of the cells the row shows, so one helper
        // serves all the figures measured in rounds. The ratio compares Quorvel with sounds off to
        // the reference, whatever other columns there are.
        std::cout << "| " << figure << " | " << sizes.at(bytes) << " |";
        for (const Program& each : programs) {
            std::cout << " " << Spread(cell(each.label, bytes).*values) << " |";
        }
        const RatioSummary ratio = SummarizeRatios(
            PairedRatios(cell(QuorvelLabel, bytes).*values, cell(ReferenceLabel, bytes).*values));
        std::cout << " " << Format(ratio.median, 2) << " [" << Format(ratio.low, 2) << "–"
                  << Format(ratio.high, 2) << "] |\n";
    };
    for (const auto& [bytes, sizeName] : sizes) {
        row("exec → window mapped", bytes, &Cell::toMap);
        row("mapped → focused", bytes, &Cell::toFocus);
        row("exec → first key taken (Enter at the focus, record on disk)", bytes,
            &Cell::execToDisk);
        row("Enter → process gone", bytes, &Cell::enterToGone);
        row("Enter " + std::to_string(PauseMs) + " ms after the focus → record on disk", bytes,
            &Cell::pausedKeyToDisk);
        row("Enter " + std::to_string(PauseMs) + " ms after the focus → gone", bytes,
            &Cell::pausedEnterToGone);
        row("exec → process gone", bytes, &Cell::total);
        row("peak RSS (wait4)", bytes, &Cell::peakRss);
        // Written out by hand because there is a single number per program, with no spread and no
        // rounds to pair.
        std::cout << "| peak RSS (`/usr/bin/time -v`, one run) | " << sizeName << " |";
        for (const Program& each : programs) {
            std::cout << " " << Format(cell(each.label, bytes).peakRssByTime) << " |";
        }
        std::cout << " "
                  << Format(cell(QuorvelLabel, bytes).peakRssByTime /
                                cell(ReferenceLabel, bytes).peakRssByTime,
                            2)
                  << " |\n";
    }
    std::cout << "| idle wake-ups per s (" << options.idleSeconds << " s, open window) | 20 B |";
    for (const Program& each : programs) {
        std::cout << " " << Format(idle[each.label].perSecond) << " |";
    }
    // Without any wake-up of the reference there is nothing to divide by, so a dash takes the
    // ratio's place.
    std::cout << " "
              << (idle[ReferenceLabel].perSecond > 0
                      ? Format(idle[QuorvelLabel].perSecond / idle[ReferenceLabel].perSecond, 2)
                      : std::string("–"))
              << " |\n";
    // Two rows from the same measurement: the first pass prints the CPU share, the second the
    // wake-ups.
    for (const bool cpu : {true, false}) {
        std::cout << (cpu ? "| About open: CPU, % of a core" : "| About open: wake-ups per s")
                  << " (" << options.idleSeconds << " s) | 20 B |";
        for (const Program& each : programs) {
            // The label is tested before about is indexed. Looking up the reference would add an
            // empty entry, and the list of threads further down would then print it.
            std::cout << " "
                      << (each.label == ReferenceLabel
                              ? std::string("–")
                              : Format(cpu ? 100.0 * about[each.label].cpuShare
                                           : about[each.label].wakeupsPerSecond))
                      << " |";
        }
        // The ratio column stays blank, as the reference has no figure to compare with.
        std::cout << " |\n";
    }
    std::cout << "| record fsynced (strace, one run) | 20 B |";
    for (const Program& each : programs) {
        std::cout << " " << fsync[each.label] << " |";
    }
    std::cout << " |\n\n";
    std::cout << "With Enter at the focus, Quorvel's 20 MB figures include the rest of the "
              << "clipboard transfer, which the reference makes before its window shows; the rows "
              << "with Enter " << PauseMs << " ms later are the save alone.\n\n";
    std::cout << "Idle wake-ups of each thread, oldest first, over " << options.idleSeconds
              << " s:";
    for (const Program& each : programs) {
        std::cout << " " << each.label << ": " << idle[each.label].byThread << ";";
    }
    std::cout << "\n\nAbout open, wake-ups of each thread over " << options.idleSeconds << " s:";
    for (const auto& [label, open] : about) {
        std::cout << " " << label << ": " << open.byThread << ";";
    }
    std::cout << "\n\n";

    std::cout << "Targets (medians; a ratio goal is met only when the whole interval of the "
              << "paired ratios, 10th to 90th percentile, lies below it):\n\n";
    // These two goals are judged by the ratios within a round, so a slow spell that hits both
    // programs in the same round largely cancels out. The medians in brackets are there for
    // orientation.
    for (const auto& [bytes, sizeName] : sizes) {
        const Cell& q = cell(QuorvelLabel, bytes);
        const Cell& r = cell(ReferenceLabel, bytes);
        const auto ratioTarget = [&](const std::string& figure, const std::vector<double>& ours,
                                     const std::vector<double>& theirs) {
            const RatioSummary ratio = SummarizeRatios(PairedRatios(ours, theirs));
            std::cout << "- " << figure << ", " << sizeName
                      << ", at most 0.90 × the reference's: paired ratio "
                      << Format(ratio.median, 2) << " [" << Format(ratio.low, 2) << "–"
                      << Format(ratio.high, 2) << "] over " << ratio.rounds << " rounds ("
                      << Format(Median(ours)) << " ms against " << Format(Median(theirs))
                      << " ms), **" << RatioVerdict(ratio, 0.9) << "**.\n";
        };
        ratioTarget("exec → window mapped", q.toMap, r.toMap);
        ratioTarget("exec → first key taken", q.execToDisk, r.execToDisk);
    }
    for (const auto& [bytes, sizeName] : sizes) {
        for (const std::string& label : {QuorvelLabel, SoundsLabel}) {
            // Taken from the runs with the pause, and checked with sounds off and on, so that a
            // cost of the sounds for the save shows up.
            const double ours = Median(cell(label, bytes).pausedKeyToDisk);
            std::cout << "- key → record on disk, " << label << ", " << sizeName
                      << ", at most 5 ms: " << Format(ours) << " ms (reference "
                      << Format(Median(cell(ReferenceLabel, bytes).pausedKeyToDisk)) << " ms), "
                      << Verdict(ours, 5.0, "ms") << ".\n";
        }
    }
    for (const auto& [bytes, sizeName] : sizes) {
        const double refGone = Median(cell(ReferenceLabel, bytes).pausedEnterToGone);
        // For a reference of 40 ms the limit is 44 + 120 = 164 ms; 150 ms would then be met by
        // 14.0 ms, 8.5 % of the limit.
        const double limit = 1.1 * refGone + SaveWaitMs;
        const double ours = Median(cell(QuorvelLabel, bytes).pausedEnterToGone);
        std::cout << "- Enter → gone (Enter " << PauseMs << " ms after the focus), " << sizeName
                  << ", at most 120 ms + 1.1 × the reference's " << Format(refGone)
                  << " ms = " << Format(limit) << " ms: " << Format(ours) << " ms (ratio "
                  << Format(ours / refGone, 2) << "), " << Verdict(ours, limit, "ms")
                  << "; the record was on disk in every run, fsynced: " << fsync[QuorvelLabel]
                  << ".\n";
    }
    {
        const double refSmall = Median(cell(ReferenceLabel, SmallBytes).peakRss);
        const double ourSmall = Median(cell(QuorvelLabel, SmallBytes).peakRss);
        const double ourLarge = Median(cell(QuorvelLabel, LargeBytes).peakRss);
        // Converts the size to MiB, the unit of the peak figures, which gives exactly 20.
        const double largeMiB = static_cast<double>(LargeBytes) / 1048576.0;
        std::cout << "- peak memory, 20 B, at most the reference's " << Format(refSmall)
                  << " MiB + 3 MiB = " << Format(refSmall + 3) << " MiB: " << Format(ourSmall)
                  << " MiB (ratio " << Format(ourSmall / refSmall, 2) << "), "
                  << Verdict(ourSmall, refSmall + 3, "MiB") << ".\n";
        // The limit builds on Quorvel's own small figure, not the reference's. With 60 MiB for 20
        // B it is 82 MiB; a peak of 80 MiB would mean that the text added 1.00 times its size.
        std::cout << "- peak memory, 20 MB, at most the 20 B figure " << Format(ourSmall)
                  << " MiB + 1.1 × 20 MiB = " << Format(ourSmall + 1.1 * largeMiB)
                  << " MiB: " << Format(ourLarge) << " MiB (the 20 MB added "
                  << Format((ourLarge - ourSmall) / largeMiB, 2) << " × its size), "
                  << Verdict(ourLarge, ourSmall + 1.1 * largeMiB, "MiB") << ".\n";
    }
    // The limit is a measured value here, so it moves with the machine and with the length of the
    // idle interval.
    std::cout << "- idle wake-ups, at most the reference's "
              << Format(idle[ReferenceLabel].perSecond)
              << " per s (the cursor blink): " << Format(idle[QuorvelLabel].perSecond) << " per s, "
              << Verdict(idle[QuorvelLabel].perSecond, idle[ReferenceLabel].perSecond, "per s")
              << ".\n";
    // Two separate verdicts, one for the CPU and one for the wake-ups. A share of 0.013 reads as
    // 1.3 % and is met by 0.7.
    std::cout << "- About open, at most 2 % of a core and 130 wake-ups per s: "
              << Format(100.0 * about[QuorvelLabel].cpuShare) << " %, "
              << Verdict(100.0 * about[QuorvelLabel].cpuShare, 2.0, "%") << "; "
              << Format(about[QuorvelLabel].wakeupsPerSecond) << " per s, "
              << Verdict(about[QuorvelLabel].wakeupsPerSecond, 130.0, "per s") << ".\n";
    // The baseline's cells exist only when the option was given; without this test the lookup
    // would throw. Its runs were interleaved with the others, so its rounds pair up with
    // Quorvel's.
    if (!options.baseline.empty()) {
        std::cout << "\nThis build over the baseline build, paired ratios [10th–90th percentile]:";
        const auto paired = [](const std::vector<double>& ours, const std::vector<double>& theirs) {
            const RatioSummary ratio = SummarizeRatios(PairedRatios(ours, theirs));
            // Three decimals, against two elsewhere, as two builds of the same program may differ
            // by very little.
            return Format(ratio.median, 3) + " [" + Format(ratio.low, 3) + "–" +
                   Format(ratio.high, 3) + "]";
        };
        for (const auto& [bytes, sizeName] : sizes) {
            const Cell& q = cell(QuorvelLabel, bytes);
            const Cell& b = cell(BaselineLabel, bytes);
            std::cout << " exec → mapped, " << sizeName << " " << paired(q.toMap, b.toMap)
                      << "; first key taken, " << sizeName << " "
                      << paired(q.execToDisk, b.execToDisk) << "; peak RSS, " << sizeName << " "
                      << paired(q.peakRss, b.peakRss) << ";";
        }
        std::cout << "\n";
    }
    desktop.StopWindowManager();
    return 0;
}

} // namespace
} // namespace quorvel::bench

// Catching here makes sure the stack unwinds, so the destructors that stop the helper processes
// run before the exit. As printing starts after the last measurement, a failed run leaves a
// message on stderr, status 1 and no half report.
int main(int argc, char** argv) {
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvel_process_bench: " << error.what() << "\n";
        return 1;
    }
}
